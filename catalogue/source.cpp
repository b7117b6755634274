#include "catalogue/source.h"

#include "vocabulary/catalogue_columns.h"

namespace catalogue {

const ColumnInfo* SourceInfo::column(std::string_view canonical) const
{
    for (const ColumnInfo& c : columns) {
        if (c.canonical == canonical) return &c;
    }
    return nullptr;
}

bool SourceInfo::refusesKv() const
{
    // The Access reader keeps a text kv as Opaque (access_rows.cpp); an
    // SQLite file's untyped column compares as stored, which is no refusal.
    const ColumnInfo* kv = column(vocab::kKvColumn);
    return kv && format != FileFormat::SQLite && kv->stored == Stored::Opaque;
}

} // namespace catalogue
