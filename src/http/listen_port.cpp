/*
 * Converts the text of a listening port to a number: all-digit text is parsed here, any other
 * non-empty text is looked up as a TCP service.
 */
#include "http/listen_port.hpp"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>

namespace http {

outcome::Result<unsigned short> resolveListenPort(std::string_view port) {
    const std::string text(port);
    const bool numeric = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (numeric) {
        unsigned long value = 0;
        for (char c : text) {
            value = value * 10 + static_cast<unsigned long>(c - '0');
            // Checking after each digit stops a long number before it can overflow: 65536 fails on
            // its last digit, while 0080 passes as 80.
            if (value > 65535) return outcome::fail("listen tcp :" + text + ": invalid port");
        }
        return static_cast<unsigned short>(value);
    }
    if (!text.empty()) {
        // getservbyname shares one static result; the lock keeps two servers starting at once
        // from reading each other's answer.
        static std::mutex lock;
        const std::lock_guard guard(lock);
        if (const servent* entry = getservbyname(text.c_str(), "tcp"))
            return static_cast<unsigned short>(ntohs(static_cast<std::uint16_t>(entry->s_port)));
    }
    // Empty text skips both branches and ends here too.
    return outcome::fail("listen tcp :" + text + ": unknown port");
}

}  // namespace http
