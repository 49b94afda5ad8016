#pragma once
// An API context of a unit test's own: a pool aimed at a port that refuses (every query fails at
// once), in a working directory of the test's own where the request logs are written. No server
// process and no process-wide value. Header-only, as unit tests link no test support.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "api/build_gate.hpp"
#include "api/context.hpp"
#include "http/router.hpp"
#include "refusing_port.hpp"

namespace testing_support {

class OfflineApiTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/timetable-offline-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::create_directory(dir_ / "log");
        for (const char* log : {"log/Requests_API.log", "log/Requests_URL.log", "log/error.log"})
            std::ofstream(dir_ / log).flush();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

    static http::Response send(const http::Router& router, std::string method, std::string path,
                               std::string body = "") {
        http::Request request;
        request.method = std::move(method);
        request.path = std::move(path);
        request.target = request.path;
        request.body = std::move(body);
        http::Response response;
        router.serve(response, request);
        return response;
    }

    static db::Config nowhere() {
        db::Config config;
        config.port = refusingPort();
        config.user = "nobody";
        config.maxConnections = 1;
        return config;
    }

    db::Pool pool_{nowhere()};
    api::BuildGate gate_{1, 0, std::chrono::seconds(0)};
    auth::TokenChecks tokenChecks_{10};
    api::BuildGate generations_{1, 0, std::chrono::seconds(0)};
    api::Context context_{pool_, true, gate_, tokenChecks_, generations_};

private:
    std::filesystem::path dir_, previous_;
};

}  // namespace testing_support
