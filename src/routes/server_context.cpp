/*
 * Builds the gates and token checks from the settings, ties them into one API context and passes
 * that context to the route table at registration.
 */
#include "routes/server_context.hpp"

#include "api/build_gate.hpp"
#include "api/context.hpp"
#include "api/endpoints.hpp"
#include "auth/token_checks.hpp"
#include "routes/route_table.hpp"

namespace routes {

struct ServerContext::Parts {
    // Members are initialised in declaration order, and `context` is built from the other three,
    // so it stays last.
    std::shared_ptr<api::BuildGate> workbooks;
    auth::TokenChecks tokenChecks;
    std::shared_ptr<api::BuildGate> generations;
    api::Context context;

    Parts(db::Pool& pool, const settings::Settings& settings)
        : workbooks(api::workbookBuilders(settings.xlsxBuilders)),
          tokenChecks(settings.tokenFailuresPerMinute),
          generations(api::generationPlaces(settings.generators)),
          context{pool, settings.writesNeedToken, *workbooks, tokenChecks, *generations} {}
};

ServerContext::ServerContext(db::Pool& pool, const settings::Settings& settings)
    : parts_(std::make_unique<Parts>(pool, settings)), settings_(settings) {}

// Defined here because unique_ptr can only destroy Parts where its type is complete.
ServerContext::~ServerContext() = default;

void ServerContext::registerRoutes(http::Router& router) { ::registerRoutes(router, parts_->context, settings_); }

std::size_t ServerContext::generationCapacity() const { return parts_->generations->capacity(); }

}  // namespace routes
