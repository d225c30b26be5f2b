/*
 * Reads an asset by putting ":/" before its path and copying the whole resource; one that cannot
 * be opened gives nullopt.
 */
#include "platform/asset_store.h"

#include <QFile>

namespace zilofa {

std::optional<Bytes> QtResourceAssetSource::read(std::string_view path) const
{
    QFile file(QStringLiteral(":/") + QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray data = file.readAll();
    return Bytes(data.begin(), data.end());
}

} // namespace zilofa
