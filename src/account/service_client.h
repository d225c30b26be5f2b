#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "account/account_config.h"
#include "account/account_types.h"

class QNetworkAccessManager;

namespace zilofa {

// One HTTP answer from the account service. `status` is 0 when no answer came (no network, refused,
// timed out); `transportError` then says why.
struct ServiceReply {
    int status = 0;
    QByteArray body;
    std::string transportError;

    bool ok() const { return status >= 200 && status < 300; }
    // "HTTP 500: …" or the transport's reason, for the log.
    AccountFailure failure() const;
};

// Requests to the account service's address with its public key, over Qt Network. Lives on the event
// loop; every request answers exactly once there.
class ServiceClient {
public:
    using Headers = std::vector<std::pair<QByteArray, QByteArray>>;
    static constexpr int timeoutMs = 20000;

    explicit ServiceClient(AccountConfig config);
    ~ServiceClient();
    ServiceClient(const ServiceClient&) = delete;
    ServiceClient& operator=(const ServiceClient&) = delete;

    const AccountConfig& config() const { return m_config; }

    // `path` starts with "/" and may carry a query. `bearer` is the signed-in user's access token; the
    // public key stands in for it when there is none.
    void send(const QByteArray& method, const QString& path, const QByteArray& body, const Headers& headers,
              const std::optional<std::string>& bearer, std::function<void(ServiceReply)> done);

private:
    AccountConfig m_config;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace zilofa
