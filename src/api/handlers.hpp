#pragma once
// The API's request handlers, as the route table in main.cpp registers them.

#include <cstdint>

#include "message.hpp"

namespace api {

// /api/teacher/
void TeacherRoute(http::Response& response, const http::Request& request);
void GetTeachers(http::Response& response, const http::Request& request);
void GetTeacherById(http::Response& response, const http::Request& request, std::int64_t id);
void CreateTeacher(http::Response& response, const http::Request& request);
void UpdateTeacher(http::Response& response, const http::Request& request);

}  // namespace api
