#include "api/gate_pass.hpp"

#include <chrono>
#include <string>

#include "api/reply.hpp"

namespace api {

BuildGate::Pass passOrRefusal(BuildGate& gate, http::Response& response, std::string_view busy) {
    BuildGate::Pass pass = gate.enter();
    if (!pass) {
        // By then a holder has most likely finished or a waiter has given up.
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(gate.wait()).count();
        response.headers.set("Retry-After", std::to_string(seconds));
        sendFailure(response, 503, busy);
    }
    return pass;
}

}  // namespace api
