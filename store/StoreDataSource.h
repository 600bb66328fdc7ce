#pragma once

#include "store/CatalogueItem.h"

#include <QList>
#include <QString>

#include <optional>

// What the store reads from the application delegate; declared here so that the store
// does not depend on the application core above it.
class StoreDataSource
{
public:
    virtual ~StoreDataSource() = default;
    // The items of the last catalogue received (DataArray), in document order; none before the first one.
    virtual std::optional<QList<CatalogueItem>> catalogueItems() const = 0;
    // The status token of a theme that has never been requested (undownloadFlag).
    virtual QString notDownloadedToken() const = 0;
};
