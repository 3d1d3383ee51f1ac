// The main window on a program folder of many projects: building the tree, and a click on a
// project (save the options of the project left, hide and show the settings page, load the
// options of the project chosen); F5 on a source folder of many files. The folders are made
// by make-projects.py.

#include "MainForm.h"
#include "ProjectTreePanel.h"
#include "Dialogs.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Answers nothing: a benchmark run that asks a question or fails is a broken run.
class FailingDialogs final : public Dialogs {
public:
    void ShowError(QWidget*, const QString& text) override { fail(text); }
    void ShowMessage(QWidget*, const QString& text) override { fail(text); }
    bool Confirm(QWidget*, const QString& text) override { fail(text); }
    std::optional<QString> InputBox(QWidget*, const QString&, const QString& prompt, const QString&) override
    {
        fail(prompt);
    }
    std::optional<QString> OpenPicture(QWidget*) override { fail(QStringLiteral("picture")); }

private:
    [[noreturn]] static void fail(const QString& text)
    {
        throw std::runtime_error("the window said: " + text.toStdString());
    }
};

// One program folder per project count, made once.
std::string programFolder(int projects)
{
    const std::string folder = (std::filesystem::temp_directory_path() / ("folio-window-bench-" + std::to_string(projects))).string();
    const std::string command = std::string("python3 '") + FOLIO_MAKE_PROJECTS + "' '" + folder + "' " + std::to_string(projects);
    if (!std::filesystem::exists(folder + "/db/projects.tbl") && std::system(command.c_str()) != 0)
        throw std::runtime_error("cannot make the program folder: " + command);
    return folder;
}

std::unique_ptr<TMainForm> openWindow(int projects)
{
    const std::string folder = programFolder(projects);
    auto form = std::make_unique<TMainForm>(
        MainFormOptions{QString::fromStdString(folder + "/folioset"), std::make_shared<FailingDialogs>(), {}});
    form->show();
    QCoreApplication::processEvents();
    return form;
}

void BM_LoadProjectTree(benchmark::State& state)
{
    auto form = openWindow(static_cast<int>(state.range(0)));
    for (auto _ : state) form->Tree().LoadProjectTree();
    state.counters["projects"] = static_cast<double>(form->Tree().ProjectTreeView->topLevelItemCount());
}
BENCHMARK(BM_LoadProjectTree)->Arg(2000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Clicks alternately on a node of two projects in the middle of the tree, as the editor's
// clicks go: the project node itself (child -1) or one of its group nodes.
void clickBetweenTwoProjects(benchmark::State& state, int child)
{
    auto form = openWindow(static_cast<int>(state.range(0)));
    QTreeWidget* tree = form->Tree().ProjectTreeView;
    const int middle = tree->topLevelItemCount() / 2;
    int next = 0;
    for (auto _ : state) {
        QTreeWidgetItem* project = tree->topLevelItem(middle + next);
        tree->setCurrentItem(child < 0 ? project : project->child(child));
        form->Tree().ProjectTreeViewClick();
        next = 1 - next;
    }
}

void BM_ProjectClick(benchmark::State& state) { clickBetweenTwoProjects(state, -1); }
BENCHMARK(BM_ProjectClick)->Arg(2000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The group "Автор" of another project: the project changes and the group's page opens.
void BM_GroupClick(benchmark::State& state) { clickBetweenTwoProjects(state, 2); }
BENCHMARK(BM_GroupClick)->Arg(2000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// F5 on a source folder of N files, from an empty tree: one project per file. Each run
// starts from a fresh folder, made outside the clock.
void BM_AddProjectsFromFolder(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("folio-window-bench-f5-" + std::to_string(files))).string();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string command = std::string("python3 '") + FOLIO_MAKE_PROJECTS + "' '" + folder + "' 0";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot make " + folder);
        std::filesystem::create_directories(folder + "/source");
        for (int i = 0; i < files; ++i) std::ofstream(folder + "/source/book" + std::to_string(i) + ".txt") << "text\r\n";
        auto form = std::make_unique<TMainForm>(
            MainFormOptions{QString::fromStdString(folder + "/folioset"), std::make_shared<FailingDialogs>(), {}});
        form->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        form->Tree().AddProjectsFromFolder();
        state.PauseTiming();
        if (form->Tree().ProjectTreeView->topLevelItemCount() != files) throw std::runtime_error("projects missing");
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddProjectsFromFolder)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3)
    ->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
