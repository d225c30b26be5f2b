/*
 * Turns failures into a title and a detail for the user. socketFailure packs a SocketError into a
 * Failure, and describeError picks the text by kind, handing socket failures to describeSocket for
 * a finer choice. Titles with a {0} mark get the attempted action put in its place.
 */
#include "app/user_error.h"

#include <algorithm>

#include "app/error_texts.h"
#include "core/text.h"

namespace zilofa {

namespace {

std::string withAction(std::string text, const std::string& action)
{
    // Only the first {0} is replaced; a text without one comes back unchanged.
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, action);
    return text;
}

UserError describeSocket(const Failure& f, const std::string& action)
{
    using namespace error_texts;
    // A kind already set wins; otherwise the OS code is classified, so a Failure carrying only
    // osCode can still get a specific text.
    const SocketErrorKind kind =
        f.socketKind != SocketErrorKind::other ? f.socketKind : socketErrorKindOf(f.osCode);
    switch (kind) {
    case SocketErrorKind::addressInUse: return {portBusyTitle, portBusyDetail};
    case SocketErrorKind::refused: return {refusedTitle, refusedDetail};
    case SocketErrorKind::unreachable: return {noRouteTitle, noRouteDetail};
    case SocketErrorKind::timedOut:
    case SocketErrorKind::accessDenied:
    case SocketErrorKind::other: break;
    }
    return {withAction(failedTitle, action), sameWifi};
}

} // namespace

Failure socketFailure(const SocketError& error)
{
    // Nobody answering in time is a time-out, whichever layer noticed it.
    const auto kind =
        error.kind == SocketErrorKind::timedOut ? Failure::Kind::timeout : Failure::Kind::socket;
    return Failure{kind, error.code, error.message, error.kind};
}

UserError describeError(const AnyError& error, const std::string& action)
{
    using namespace error_texts;
    // A UserError is already worded and passes through, which leaves a Failure for std::get below.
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
