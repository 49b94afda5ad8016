#include "auth/tokens_file.hpp"

#include <array>
#include <mutex>
#include <span>

#include "console/lines.hpp"
#include "files/read_whole.hpp"
#include "jsontext/field_reader.hpp"

namespace auth {

bool decodeTokens(std::string_view text, std::vector<token>& tokens, std::string& error) {
    tokens.clear();
    // Entries are appended one by one, so the targets always point into the last one.
    std::array<jsontext::FieldTarget, 2> current;
    const auto next = [&]() -> std::span<const jsontext::FieldTarget> {
        auto& entry = tokens.emplace_back();
        // Set again for each element: emplace_back may move the whole vector, which would leave
        // earlier pointers dangling.
        current = {{{"Name", &entry.Name}, {"Token", &entry.Token}}};
        return current;
    };
    return jsontext::decodeArray(text, next, error);
}

namespace {

// The file is read for every request: a failure that lasts (a file an editor left unreadable to the
// service) is told when it starts or changes, not once per request; a good read forgets it.
class FailureNotice {
public:
    void failed(const std::string& reason) {
        {
            const std::lock_guard lock(mutex_);
            if (reason == last_) return;
            last_ = reason;
        }
        console::printError(reason);
    }
    void succeeded() {
        const std::lock_guard lock(mutex_);
        last_.clear();
    }

private:
    std::mutex mutex_;
    std::string last_;
};

FailureNotice& tokensNotice() {
    static FailureNotice notice;
    return notice;
}

}  // namespace

std::vector<token> getTokens() {
    const auto text = files::readWhole(std::string(TokensFile));
    if (!text) {
        tokensNotice().failed(text.reason());
        return {};
    }
    std::vector<token> tokens;
    std::string error;
    if (!decodeTokens(*text, tokens, error)) {
        tokensNotice().failed(error);
        return {};
    }
    tokensNotice().succeeded();
    return tokens;
}

}  // namespace auth
