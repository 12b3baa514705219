// The core's folders stand in layers (ARCHITECTURE.md draws them): a file includes the
// headers of its own folder and of folders on lower layers, never of a folder beside or
// above its own. So the link never reaches the document, and a folder can be read, built
// and tested with only what lies below it.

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

// From the ground up.
const Layers kCoreLayers = {
    {"util"},                                    // text, files
    {"check"},                                   // field checks
    {"model"},                                   // the store and its field table
    {"script", "console", "compare", "backup", "report"},  // what reads and writes the store
    {"records"},                                 // the loggers' history kept in git
    {"link"},                                    // the port and the transfers
    {"live"},                                    // the live reading on the link thread
    {"document"},                                // the facade every host drives
};

std::string Below(const Layers& layers, size_t layer) {
    std::string out;
    for (size_t i = 0; i < layer; ++i)
        for (const std::string& folder : layers[i]) out += (out.empty() ? "" : ", ") + folder;
    return out.empty() ? "nothing of the core" : out;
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

    std::vector<std::string> breaks;
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.is_directory()) folders.push_back(entry.path().filename().string());
    std::sort(folders.begin(), folders.end());
    for (const std::string& folder : folders)
        if (!layerOf.count(folder)) breaks.push_back("folder " + folder + " stands on no layer");

    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const auto& [folder, layer] : layerOf) {
        if (!fs::is_directory(root / folder)) {
            breaks.push_back("folder " + folder + " is missing");
            continue;
        }
        for (const fs::path& file : SourcesIn(root / folder)) {
            const std::string name = fs::relative(file, root).generic_string();
            std::ifstream in(file);
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const std::string header = m[1];
                const size_t slash = header.find('/');
                if (slash == std::string::npos) continue;  // beside the file itself
                const std::string target = header.substr(0, slash);
                if (target == folder) continue;
                const auto found = layerOf.find(target);
                const std::string where =
                    name + ":" + std::to_string(number) + " includes \"" + header + "\"";
                if (found == layerOf.end())
                    breaks.push_back(where + ", which is no folder of the core");
                else if (found->second >= layer)
                    breaks.push_back(where + ": " + folder + " may include only " + Below(layers, layer));
            }
        }
    }
    return breaks;
}

}  // namespace

TEST(CoreLayers, EveryIncludeLooksDown) {
    const std::vector<std::string> breaks = LayerBreaks(CORE_SOURCE_DIR, kCoreLayers);
    for (const std::string& b : breaks) ADD_FAILURE() << b;
    EXPECT_TRUE(breaks.empty());
}

TEST(CoreLayers, IncludesUpSidewaysOrOutAreNamed) {
    testsupport::TempDir tmp("layers");
    const fs::path root = tmp.Path();
    auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    };
    write("util/Text.h", "#pragma once\n");
    write("model/Store.h", "#include <string>\n#include \"util/Text.h\"\n#include \"script/Reader.h\"\n");
    write("model/Store.cpp", "#include \"model/Store.h\"\n#include \"Local.h\"\n");
    write("script/Reader.h", "// #include \"link/Port.h\" is only a comment\n#include \"model/Store.h\"\n");
    write("console/Text.cpp", "#include \"util/Text.h\"\n  #  include \"backup/Backups.h\"\n");
    write("backup/Backups.h", "#include \"model/Store.h\"\n");
    write("link/Context.h", "#include \"document/Host.h\"\n#include \"app/Frame.h\"\n");
    write("link/sub/Deep.cpp", "#include \"document/Host.h\"\n");
    write("document/Host.h", "#include \"link/Context.h\"\n#include \"backup/Backups.h\"\n");
    write("stray/Lost.h", "#pragma once\n");
    const Layers layers = {{"util"}, {"model"}, {"script", "console", "backup"}, {"link"}, {"document"}};

    EXPECT_EQ(LayerBreaks(root, layers),
              (std::vector<std::string>{
                  "folder stray stands on no layer",
                  "console/Text.cpp:2 includes \"backup/Backups.h\": console may include only util, model",
                  "link/Context.h:1 includes \"document/Host.h\": link may include only util, model, script, "
                  "console, backup",
                  "link/Context.h:2 includes \"app/Frame.h\", which is no folder of the core",
                  "link/sub/Deep.cpp:1 includes \"document/Host.h\": link may include only util, model, "
                  "script, console, backup",
                  "model/Store.h:3 includes \"script/Reader.h\": model may include only util",
              }));

    fs::remove_all(root / "stray");
    fs::remove_all(root / "console");
    EXPECT_EQ(LayerBreaks(root, layers).front(), "folder console is missing");
}
