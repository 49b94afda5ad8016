#pragma once
// Handlers of the browser side: pages, the board redirect, the token test and the page request log.

#include <string>

#include "http/message.hpp"

namespace web {

// One console line and one entry in log/Requests_URL.log per rendered page.
void showRequest(const http::Request& request);

// The pages. Each serves its own path only (loginPage also "/") and gives the not-found answer
// elsewhere; its template files under html/ are read on every request.
void indexPage(http::Response& res, const http::Request& req);
void loginPage(http::Response& res, const http::Request& req);
void planPage(http::Response& res, const http::Request& req);
void specialtyPage(http::Response& res, const http::Request& req);
void bellPage(http::Response& res, const http::Request& req);
void schedulePage(http::Response& res, const http::Request& req);
void apiPage(http::Response& res, const http::Request& req);
void subjectPage(http::Response& res, const http::Request& req);
void groupPage(http::Response& res, const http::Request& req);
void groupCardPage(http::Response& res, const http::Request& req);
void teacherCardPage(http::Response& res, const http::Request& req);
void teacherPage(http::Response& res, const http::Request& req);
void classroomPage(http::Response& res, const http::Request& req);
void cyclePage(http::Response& res, const http::Request& req);
void rulesPage(http::Response& res, const http::Request& req);

// /wekan: 301 to the board address of the settings; the not-found answer when none is set.
void wekanRedirect(http::Response& res, const http::Request& req, const std::string& board);

// /test/ and /api/logs: tells the operator whether the request's bearer token is listed; the
// client always gets an empty 200.
void testPage(http::Response& response, const http::Request& request);

}  // namespace web
