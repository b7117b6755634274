#include "tools/check_command.h"

#include "catalogue/catalogue.h"
#include "csv/options.h"
#include "csv/program.h"
#include "csv/text.h"
#include "tools/catalogue_check.h"

#include <iostream>
#include <string>

namespace tools {

int checkCommand(const std::vector<std::string_view>& args, const text::Messages& m)
{
    if (args.size() == 1 && csv::isHelp(args[0])) {
        std::cout << m.tr(kCheckHelp);
        return 0;
    }
    if (args.size() > 1 || (args.size() == 1 && args[0].starts_with("-"))) {
        std::cerr << "kelbrin-catalogue check: "
                  << (args.size() > 1 ? m.tr("one FILE at most") : m.trf("unknown option {0}", {text::quoted(args[0])}))
                  << '\n' << m.tr("Try 'kelbrin-catalogue check --help'.") << '\n';
        return 2;
    }
    const std::filesystem::path file =
        args.empty() ? catalogue::Catalogue::defaultPath() : csv::pathOf(args[0]);
    const int status = checkCatalogue(file, std::cout);
    std::cout.flush();
    return std::cout ? status : 1;
}

} // namespace tools
