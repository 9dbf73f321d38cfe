// The game binary run as a player or a tester would run it: headless, with options.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the built binary through the shell against a small content tree in a fresh temporary
// directory, then judges it by exit code and by what it wrote to stderr. The fixture writes the
// scenes before each test, and a test may add files of its own before it calls Run. Each Run
// replaces the captured stderr, so a test checks one run's messages before starting the next.
class HeadlessRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, so it needs a writable string.
        std::string tmpl = (fs::temp_directory_path() / "vl-run-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
        fs::create_directories(dir_ / "content" / "scenes");
        Write("content/scenes.json", R"({"opening":"Tiny","scenes":[
            {"name":"Tiny","path":"scenes/tiny.json"},
            {"name":"Broken","path":"scenes/broken.json"},
            {"name":"Odd","path":"scenes/odd.json"}]})");
        Write("content/scenes/tiny.json", R"({"objects":[{"name":"Only"}]})");
        // The value is missing after "name": on the second line, so the parser stops at the
        // closing brace, which is column 12.
        Write("content/scenes/broken.json", "{\"objects\": [\n  {\"name\": }\n]}");
        Write("content/scenes/odd.json", R"({"objects":[{"name":"Thing","components":[
            {"type":"NoSuchComponent"},{"type":"Transform","bogus":{"ref":42}}]}]})");
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Write(const std::string& rel, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the binary starts. The parent directory must already exist.
        std::ofstream(dir_ / rel) << text;
    }

    int Run(const std::string& args) {
        const std::string err = (dir_ / "stderr.txt").string();
        // args comes last and is split by the shell, so "--frames" alone really has no value after
        // it.
        const std::string cmd = std::string(VL_BINARY) + " --headless --content-dir " +
                                (dir_ / "content").string() + " --data-dir " +
                                (dir_ / "data").string() + " --config-dir " +
                                (dir_ / "config").string() + " " + args + " 2>" + err;
        const int status = std::system(cmd.c_str());
        std::ifstream f(err);
        std::stringstream ss;
        ss << f.rdbuf();
        stderr_ = ss.str();
        // A run that crashes gives -1, or 128 plus the signal number if the shell reports it, so
        // it matches neither 0 nor 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
    std::string stderr_;
};

TEST_F(HeadlessRun, OpensATinySceneAndExitsCleanly) {
    EXPECT_EQ(Run("--frames 5"), 0) << stderr_;
    EXPECT_EQ(stderr_.find("ERROR"), std::string::npos) << stderr_;
    // The log file gets the same lines.
    EXPECT_EQ(Run("--seconds 0.5 --log " + (dir_ / "run.log").string()), 0);
    std::ifstream log(dir_ / "run.log");
    std::string first;
    std::getline(log, first);
    // rfind from position 0 can match only at the start of the line.
    EXPECT_EQ(first.rfind("INFO: ", 0), 0u) << first;
}

TEST_F(HeadlessRun, BadArgumentsExitWithTwo) {
    for (const char* bad : {"--frames", "--frames -3", "--fixed-dt 0", "--wat", "--screen 12",
                            "--scene NotThere", "--seed x"}) {
        EXPECT_EQ(Run(bad), 2) << bad << "\n" << stderr_;
    }
}

TEST_F(HeadlessRun, BadSceneFilesGiveClearLinesAndNoCrash) {
    EXPECT_EQ(Run("--scene Broken --frames 2"), 0) << stderr_;
    EXPECT_NE(stderr_.find("ERROR: cannot parse scene file scenes/broken.json: line 2, column 12"),
              std::string::npos)
        << stderr_;
    EXPECT_EQ(Run("--scene Odd --frames 2"), 0) << stderr_;
    EXPECT_NE(stderr_.find("WARNING: unknown component type NoSuchComponent"), std::string::npos)
        << stderr_;
    EXPECT_NE(stderr_.find("[Thing]"), std::string::npos) << stderr_;
    EXPECT_NE(stderr_.find("unknown field Transform.bogus"), std::string::npos) << stderr_;
}

TEST_F(HeadlessRun, InputScriptErrorsNameTheLineAndTheRunGoesOn) {
    Write("input.jsonl",
          "{\"t\":0.1,\"mouse\":\"down\",\"x\":10,\"y\":10}\nnot json\n"
          "{\"t\":0.2,\"mouse\":\"up\",\"x\":10,\"y\":10}\n");
    // No frame or time limit is passed, so the run has to end by itself for the test to return.
    EXPECT_EQ(Run("--input " + (dir_ / "input.jsonl").string()), 0) << stderr_;
    EXPECT_NE(stderr_.find("line 2"), std::string::npos) << stderr_;
}

}  // namespace
