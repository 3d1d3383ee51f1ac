// folio projects: the project list, one project a line: id, name, closed, folder.
#include "Command.h"

#include "table/TxtTable.h"
#include "text/FileNameText.h"

namespace foliocli {

namespace {

int RunProjects(Context& context, const std::vector<std::string>& args)
{
    if (!args.empty()) return UsageError("projects: лишний аргумент " + args.front());
    folio::TVtTxtTable table(context.folders.db + "projects.tbl");
    std::vector<std::string> lines;
    for (table.First(); !table.Eof(); table.Next()) {
        lines.push_back(table.GetValue("id_projects") + "\t" + Utf8(table.GetValue("pj_name")) + "\t" +
                        table.GetValue("pj_closed") + "\t" + folio::FileNameToUtf8(context.folders.projects + table.GetValue("pj_folder")) + "/");
    }
    table.Abandon(); // read only: the file stays exactly as it was
    for (const std::string& line : lines) PrintLine(line);
    return kDone;
}

} // namespace

FOLIO_COMMAND({"projects", "", "список проектов: номер, имя, закрыт (0/1), папка; через табуляцию", true, &RunProjects});

} // namespace foliocli
