// How many weeks are generated at once. A week of a large college keeps a core busy for a second
// or two and holds tens of megabytes, and anyone may ask for one (nothing is written): without a
// bound a burst of anonymous requests would take every core and every handler thread.

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "api/endpoints.hpp"
#include "api/gate_pass.hpp"
#include "api/replies.hpp"

namespace api {
namespace {

// Half the cores by default, so that a burst of generations leaves the other half to everything
// else (reads, the database on the same machine, the I/O threads); no more than the setting may
// ask for (64), since each place costs three threads.
unsigned defaultPlaces() { return std::clamp(std::thread::hardware_concurrency() / 2, 1u, 64u); }

// A waiter gets a place once a generation ends (a second or two on a large college), so a short
// queue and a short wait serve a few requests arriving together; past them the client is told to
// come back rather than left hanging.
constexpr std::size_t WaitersPerPlace = 2;
constexpr auto PlaceWait = std::chrono::seconds(5);
// A week whose reply is this large (some 150 groups) left tens of megabytes freed in its thread's
// arena; a small one leaves too little to be worth the walk over every arena.
constexpr std::size_t LargeWeek = 1024 * 1024;

}  // namespace

std::shared_ptr<BuildGate> generationPlaces(unsigned configured) {
    const std::size_t places = configured ? configured : defaultPlaces();
    return std::make_shared<BuildGate>(places, WaitersPerPlace * places, PlaceWait);
}

BuildGate::Pass generationPass(http::Response& response, Context& context) {
    return passOrRefusal(context.generations, response, replies::TooManyWeeks);
}

void releaseGenerationMemory(const http::Response& answered) {
    if (answered.body.size() >= LargeWeek) ::malloc_trim(0);
}

}  // namespace api
