#include "app/user_error.h"

#include <algorithm>

#include "app/error_texts.h"
#include "core/text.h"

namespace zilofa {

namespace {

std::string withAction(std::string text, const std::string& action)
{
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, action);
    return text;
}

bool mentions(const std::string& lowerMessage, const char* words)
{
    return lowerMessage.find(words) != std::string::npos;
}

UserError describeSocket(const Failure& f, const std::string& action)
{
    using namespace error_texts;
    const std::string message = asciiLower(f.message);
    const auto codeIn = [&](std::initializer_list<int> codes) {
        return std::find(codes.begin(), codes.end(), f.osCode) != codes.end();
    };
    if (codeIn({98, 10048}) || mentions(message, "address already in use"))
        return {portBusyTitle, portBusyDetail};
    if (codeIn({111, 10061}) || mentions(message, "refused")) return {refusedTitle, refusedDetail};
    if (codeIn({101, 113, 10051, 10065}) || mentions(message, "unreachable") || mentions(message, "no route"))
        return {noRouteTitle, noRouteDetail};
    return {withAction(failedTitle, action), sameWifi};
}

} // namespace

UserError describeError(const AnyError& error, const std::string& action)
{
    using namespace error_texts;
    if (const auto* user = std::get_if<UserError>(&error)) return *user;
    const Failure& f = std::get<Failure>(error);
    switch (f.kind) {
    case Failure::Kind::timeout: return {withAction(timeoutTitle, action), sameWifi};
    case Failure::Kind::socket: return describeSocket(f, action);
    case Failure::Kind::tls:
    case Failure::Kind::webSocket: return {withAction(failedTitle, action), sameWifi};
    case Failure::Kind::state: return {appErrorTitle, appErrorDetail};
    case Failure::Kind::other: break;
    }
    return {unexpectedTitle, unexpectedDetail};
}

} // namespace zilofa
