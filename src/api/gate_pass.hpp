#pragma once
// The one way a route refuses work its gate has no room for: 503, Retry-After and a text, so that
// every gated route (workbooks, generation) answers alike and a client or proxy can tell busy from
// broken.

#include <string_view>

#include "api/build_gate.hpp"
#include "http/message.hpp"

namespace api {

// A place at `gate`, held while the pass lives. When none is had the response is already the
// refusal: 503, `Retry-After` (the gate's longest wait, in whole seconds) and `busy` as the {"Error"}.
BuildGate::Pass passOrRefusal(BuildGate& gate, http::Response& response, std::string_view busy);

}  // namespace api
