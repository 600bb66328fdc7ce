#pragma once

#include <QString>

#include <optional>

namespace store {

// Why the file at path cannot serve as the local store: not a plain file, not an SQLite
// database, damaged, or an item_info table with other columns. None when it can serve, which
// includes an empty file and a database without item_info (the table is then made).
std::optional<QString> unusableStoreReason(const QString &path);

} // namespace store
