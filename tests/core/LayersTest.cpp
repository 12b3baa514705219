// Our sources stand in layers (ARCHITECTURE.md draws them), every include written from
// src/: a file includes the headers of its own folder and of folders on lower layers,
// never of a folder beside or above its own. So the link never reaches the document, the
// core never reaches the window, the window's pages never reach its main frame, and a
// folder can be read, built and tested with only what lies below it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "../support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using Layers = std::vector<std::vector<std::string>>;

// From the ground up; a folder is named from src/.
const Layers kLayers = {
    {"core/util"},                               // text, files
    {"core/check"},                              // field checks
    {"core/model"},                              // the store and its field table
    {"core/script", "core/console", "core/compare", "core/backup",
     "core/report"},                             // what reads and writes the store
    {"core/records"},                            // the loggers' history kept in git
    {"core/link"},                               // the port and the transfers
    {"core/live"},                               // the live reading on the link thread
    {"core/document"},                           // the facade every host drives
    {"print", "sim"},                            // the report on paper; the simulated logger
    {"gui/shared", "cli"},                       // the window's core texts and messages; the CLI
    {"gui/pages"},                               // the configuration pages
    {"gui/live", "gui/console"},                 // the live view, the service console
    {"gui/app"},                                 // the application and its main frame
};

std::string Below(const Layers& layers, size_t layer) {
    std::string out;
    for (size_t i = 0; i < layer; ++i)
        for (const std::string& folder : layers[i]) out += (out.empty() ? "" : ", ") + folder;
    return out.empty() ? "nothing of ours" : out;
}

std::vector<fs::path> SourcesIn(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// One line per include that breaks the order, naming the file, its line and the
// include; a folder of `root` with no layer, or a layer's folder that is not there, is
// one too.
std::vector<std::string> LayerBreaks(const fs::path& root, const Layers& layers) {
    std::map<std::string, size_t> layerOf;
    for (size_t i = 0; i < layers.size(); ++i)
        for (const std::string& folder : layers[i]) layerOf[folder] = i;
    // The layer's folder that holds a path (named from root), or "" when none does.
    auto folderOf = [&](const std::string& path) {
        std::string best;
        for (const auto& [folder, layer] : layerOf)
            if (path.rfind(folder + "/", 0) == 0 && folder.size() > best.size()) best = folder;
        return best;
    };

    std::vector<std::string> breaks;
    std::vector<std::string> strays;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).generic_string();
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if ((ext == ".h" || ext == ".cpp") && folderOf(name).empty())
            strays.push_back(fs::path(name).parent_path().generic_string());
    }
    std::sort(strays.begin(), strays.end());
    strays.erase(std::unique(strays.begin(), strays.end()), strays.end());
    for (const std::string& folder : strays)
        breaks.push_back("folder " + (folder.empty() ? std::string(".") : folder) + " stands on no layer");

    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const auto& [folder, layer] : layerOf) {
        if (!fs::is_directory(root / folder)) {
            breaks.push_back("folder " + folder + " is missing");
            continue;
        }
        for (const fs::path& file : SourcesIn(root / folder)) {
            const std::string name = fs::relative(file, root).generic_string();
            if (folderOf(name) != folder) continue;  // a deeper layer's own file
            std::ifstream in(file);
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const std::string header = m[1];
                const std::string where =
                    name + ":" + std::to_string(number) + " includes \"" + header + "\"";
                if (header.find('/') == std::string::npos) {
                    // Generated beside the build (moc) or written the old way.
                    if (header.size() < 4 || header.substr(header.size() - 4) != ".moc")
                        breaks.push_back(where + ", which is not written from src/");
                    continue;
                }
                const std::string target = folderOf(header);
                if (target == folder) continue;
                const auto found = layerOf.find(target);
                if (found == layerOf.end())
                    breaks.push_back(where + ", which is in no folder of ours");
                else if (found->second >= layer)
                    breaks.push_back(where + ": " + folder + " may include only " + Below(layers, layer));
            }
        }
    }
    return breaks;
}

}  // namespace

TEST(Layers, EveryIncludeLooksDown) {
    const std::vector<std::string> breaks = LayerBreaks(SOURCE_ROOT, kLayers);
    for (const std::string& b : breaks) ADD_FAILURE() << b;
    EXPECT_TRUE(breaks.empty());
}

TEST(Layers, IncludesUpSidewaysOrOutAreNamed) {
    testsupport::TempDir tmp("layers");
    const fs::path root = tmp.Path();
    auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    };
    write("core/util/Text.h", "#pragma once\n");
    write("core/model/Store.h",
          "#include <string>\n#include \"core/util/Text.h\"\n#include \"core/script/Reader.h\"\n");
    write("core/model/Store.cpp", "#include \"core/model/Store.h\"\n#include \"Local.h\"\n#include \"Store.moc\"\n");
    write("core/script/Reader.h",
          "// #include \"core/link/Port.h\" is only a comment\n#include \"core/model/Store.h\"\n");
    write("core/console/Text.cpp", "#include \"core/util/Text.h\"\n  #  include \"core/backup/Backups.h\"\n");
    write("core/backup/Backups.h", "#include \"core/model/Store.h\"\n");
    write("core/link/Context.h", "#include \"core/document/Host.h\"\n#include \"app/Frame.h\"\n");
    write("core/link/sub/Deep.cpp", "#include \"core/document/Host.h\"\n");
    write("core/document/Host.h", "#include \"core/link/Context.h\"\n#include \"core/backup/Backups.h\"\n");
    write("gui/pages/Page.h", "#include \"core/document/Host.h\"\n#include \"gui/app/Frame.h\"\n");
    write("gui/app/Frame.h", "#include \"gui/pages/Page.h\"\n");
    write("stray/Lost.h", "#pragma once\n");
    const Layers layers = {{"core/util"}, {"core/model"}, {"core/script", "core/console", "core/backup"},
                           {"core/link"}, {"core/document"}, {"gui/pages"}, {"gui/app"}};

    EXPECT_EQ(LayerBreaks(root, layers),
              (std::vector<std::string>{
                  "folder stray stands on no layer",
                  "core/console/Text.cpp:2 includes \"core/backup/Backups.h\": core/console may include "
                  "only core/util, core/model",
                  "core/link/Context.h:1 includes \"core/document/Host.h\": core/link may include only "
                  "core/util, core/model, core/script, core/console, core/backup",
                  "core/link/Context.h:2 includes \"app/Frame.h\", which is in no folder of ours",
                  "core/link/sub/Deep.cpp:1 includes \"core/document/Host.h\": core/link may include only "
                  "core/util, core/model, core/script, core/console, core/backup",
                  "core/model/Store.cpp:2 includes \"Local.h\", which is not written from src/",
                  "core/model/Store.h:3 includes \"core/script/Reader.h\": core/model may include only "
                  "core/util",
                  "gui/pages/Page.h:2 includes \"gui/app/Frame.h\": gui/pages may include only core/util, "
                  "core/model, core/script, core/console, core/backup, core/link, core/document",
              }));

    fs::remove_all(root / "stray");
    fs::remove_all(root / "core/console");
    EXPECT_EQ(LayerBreaks(root, layers).front(), "folder core/console is missing");
}
