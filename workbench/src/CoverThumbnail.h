#pragma once
// The project's cover picture, small, on the files page: the copy kept in the project folder
// as basename + ".jpg" (whatever its real format). Hidden while there is none.

#include <QLabel>

#include <string>

class CoverThumbnail : public QLabel {
    Q_OBJECT
public:
    explicit CoverThumbnail(QWidget* parent = nullptr);

    // projectFolder with its separator; an empty basename or a missing or unreadable
    // picture hides the thumbnail.
    void ShowFor(const std::string& projectFolder, const std::string& basename);
    void Clear();

    static constexpr QSize kBox{96, 128};
};
