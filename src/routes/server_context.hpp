#pragma once
// What the server's handlers share, built once at start-up from the settings: the API's context
// (the database pool, the write gate and its failed token checks, the gates that bound how many
// workbooks and generated weeks are made at once). main.cpp keeps one for the life of the process
// and needs none of the API's headers for it.

#include <cstddef>
#include <memory>

#include "db/pool.hpp"
#include "http/router.hpp"
#include "settings/settings.hpp"

namespace routes {

class ServerContext {
public:
    // `pool` and `settings` must outlive this.
    ServerContext(db::Pool& pool, const settings::Settings& settings);
    ~ServerContext();
    ServerContext(const ServerContext&) = delete;
    ServerContext& operator=(const ServerContext&) = delete;

    // Registers every route of the server (route_table.cpp) answered with this context, which must
    // outlive the router.
    void registerRoutes(http::Router& router);

    // How many generations hold a place or wait for one at most: each of them keeps a thread of
    // the server's long-work pool.
    std::size_t generationCapacity() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    const settings::Settings& settings_;
};

}  // namespace routes
