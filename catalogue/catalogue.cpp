#include "catalogue/catalogue.h"

namespace catalogue {

Catalogue::Catalogue(std::filesystem::path file) : m_file(std::move(file)) {}
Catalogue::~Catalogue() = default;

Models Catalogue::lookupModels(std::string_view, float) { return {"无", "无"}; }

std::filesystem::path Catalogue::defaultPath() { return "Valve.mdb"; }

} // namespace catalogue
