/*
 * Sends one HTTP request to the account service and turns whatever comes back into a ServiceReply.
 * HTTP errors and transport failures take the same path to done as a success, so callers check
 * ok() and use failure() for the message.
 */
#include "account/service_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace zilofa {

AccountFailure ServiceReply::failure() const
{
    if (status == 0) return AccountFailure{"no answer: " + transportError};
    return AccountFailure{"HTTP " + std::to_string(status) + ": " + body.left(300).toStdString()};
}

ServiceClient::ServiceClient(AccountConfig config)
    : m_config(std::move(config))
    , m_network(std::make_unique<QNetworkAccessManager>())
{}

ServiceClient::~ServiceClient() = default;

void ServiceClient::send(const QByteArray& method, const QString& path, const QByteArray& body,
                         const Headers& headers, const std::optional<std::string>& bearer,
                         std::function<void(ServiceReply)> done)
{
    QNetworkRequest request(QUrl(QString::fromStdString(m_config.url) + path));
    request.setTransferTimeout(timeoutMs);
    const QByteArray key = QByteArray::fromStdString(m_config.publicKey);
    request.setRawHeader("apikey", key);
    request.setRawHeader("Authorization", "Bearer " + (bearer ? QByteArray::fromStdString(*bearer) : key));
    if (!body.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);

    QNetworkReply* reply = m_network->sendCustomRequest(request, method, body);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        // deleteLater, because the reply is still emitting its signal here; deleting it at once
        // would pull it away beneath the handler.
        reply->deleteLater();
        ServiceReply out;
        // Without an HTTP answer the attribute is an invalid QVariant, whose toInt() gives 0, the
        // no-answer status.
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.body = reply->readAll();
        if (out.status == 0) out.transportError = reply->errorString().toStdString();
        done(std::move(out));
    });
}

} // namespace zilofa
