#include "metadata/Title.h"

#include "text/Cp1251.h"

namespace folio {

std::string TitleAuthor(std::string_view authorName)
{
    std::string author(authorName);
    // "Толстой Л. Н." becomes "Толстой Л.Н.": only the blank between two initials goes. A name
    // with one initial ("Гоголь Н.", as the site's lists give every author) keeps its blank.
    const size_t n = author.size();
    if (n >= 4 && author[n - 1] == '.' && author[n - 3] == ' ' && author[n - 4] == '.') author.erase(n - 3, 1);
    return author;
}

std::string ExpandNameTemplate(std::string_view nameTemplate, std::string_view author, std::string_view name)
{
    std::string out;
    for (size_t i = 0; i < nameTemplate.size(); ++i) {
        if (nameTemplate[i] != '%') {
            out += nameTemplate[i];
            continue;
        }
        if (++i == nameTemplate.size()) break;
        if (nameTemplate[i] == 'A') out += author;
        else if (nameTemplate[i] == 'N') out += name;
    }
    return out;
}

std::string BuildTitle(std::string_view nameTemplate, const std::optional<std::string>& firstAuthor,
                       std::string_view projectName)
{
    const std::string author = TitleAuthor(firstAuthor ? *firstAuthor : cp1251::FromUtf8("не указан"));
    std::string title = ExpandNameTemplate(nameTemplate, author, projectName);
    if (title.size() > kTitleLength) title.resize(kTitleLength);
    return title;
}

} // namespace folio
