// Throughput and memory of the conversion on inputs it makes itself.
//
//   zeilwerk_bench [FOLDER]      all figures; FOLDER holds the files (default: temp folder)
//
// The whole run through the temporary file is measured in a child process of its own so
// that its peak memory is that of one conversion alone.
#include "conversion.h"
#include "platform/files.h"
#include "procedure_text.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h> // Linux: peak memory of the child
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double MB = 1e6;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string ordinaryText(std::size_t size)
{
    static const char* words[] = { "Lorem", "ipsum", "dolor", "sit", "amet,", "consectetur",
        "adipiscing", "elit,", "sed", "do", "eiusmod", "tempor", "\"incididunt\"", "ut", "labore",
        "et", "dolore", "magna", "aliqua.", "Größe", "Maß" };
    std::mt19937 random(42);
    std::string text;
    text.reserve(size + 100);
    std::size_t lineStart = 0;
    while (text.size() < size) {
        text += words[random() % std::size(words)];
        if (text.size() - lineStart >= 55 + random() % 10) {
            text += "\r\n";
            lineStart = text.size();
        } else {
            text += ' ';
        }
    }
    return text;
}

std::string halfQuotes(std::size_t size)
{
    std::string line(size, 'a');
    for (std::size_t i = 0; i < size; i += 2)
        line[i] = '"';
    return line;
}

std::string emptyLines(std::size_t count)
{
    std::string text;
    text.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i)
        text += "\r\n";
    return text;
}

void printRate(const char* what, std::size_t in, std::size_t out, double seconds)
{
    std::printf("%-44s %7.1f MB in %7.1f MB out %7.3f s %6.0f MB/s in %6.0f MB/s out\n", what,
        in / MB, out / MB, seconds, in / MB / seconds, out / MB / seconds);
}

// Building the text in memory: once into fresh memory, whose pages the system must first
// supply, and then, best of three, into a string kept from run to run.
void inMemory(const char* what, const std::string& input)
{
    auto start = Clock::now();
    const std::size_t outputSize = zeilwerk::procedureText("Bench", input).size();
    printRate((std::string(what) + ", fresh memory").c_str(), input.size(), outputSize,
        secondsSince(start));

    std::string text;
    text.reserve(outputSize);
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        text.clear();
        start = Clock::now();
        zeilwerk::ProcedureWriter writer("Bench", [&](std::string_view bytes) { text += bytes; });
        writer.write(input);
        writer.finish();
        best = std::min(best, secondsSince(start));
    }
    printRate((std::string(what) + ", reused string").c_str(), input.size(), text.size(), best);
}

struct NoPrompt : zeilwerk::NamePrompt {
    std::string ask(std::string_view) override { return "Bench"; }
};
struct NoPane : zeilwerk::TextPane {
    void show(std::string_view) override { }
};

// Child: one whole conversion; prints its seconds and the output size.
int convertOnce(const fs::path& input, const fs::path& tempFolder)
{
    NoPrompt prompt;
    NoPane pane;
    zeilwerk::Conversion conversion(prompt, pane, tempFolder);
    const auto start = Clock::now();
    conversion.FileinString(input);
    std::printf("%f %zu\n", secondsSince(start), conversion.Inhalt().size());
    return 0;
}

struct ChildRun {
    double seconds = 0;
    std::size_t outputSize = 0;
    double peakMB = 0;
};

ChildRun runChild(const fs::path& input, const fs::path& tempFolder)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        std::exit(1);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        execl("/proc/self/exe", "zeilwerk_bench", "--convert", input.c_str(), tempFolder.c_str(),
            static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    char line[128] = {};
    const ssize_t got = read(pipeEnds[0], line, sizeof line - 1);
    close(pipeEnds[0]);
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);
    ChildRun result;
    if (got <= 0 || std::sscanf(line, "%lf %zu", &result.seconds, &result.outputSize) != 2) {
        std::fprintf(stderr, "conversion child failed\n");
        std::exit(1);
    }
    result.peakMB = usage.ru_maxrss * 1024.0 / MB;
    return result;
}

// Writing a file of `size` bytes and reading it back: the least any run through a file costs.
double writeAndReadBack(const fs::path& folder, std::size_t size)
{
    const std::string block(1024 * 1024, 'x');
    const auto start = Clock::now();
    {
        zeilwerk::platform::TempFile file(folder);
        for (std::size_t done = 0; done < size; done += block.size())
            file.write(std::string_view(block).substr(0, std::min(block.size(), size - done)));
        const std::string back = file.readAll();
        if (back.size() != size)
            std::exit(1);
    }
    return secondsSince(start);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--convert")
        return convertOnce(argv[2], argv[3]);

    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const fs::path work = folder / ("zeilwerk-bench-" + std::to_string(getpid()));
    fs::create_directories(work);

    std::printf("Building the text in memory:\n");
    const std::string ordinary = ordinaryText(100'000'000);
    inMemory("(a) 100 MB ordinary text", ordinary);
    inMemory("(b) one 50 MB line, half quotes", halfQuotes(50'000'000));
    inMemory("(c) 10 million empty lines", emptyLines(10'000'000));

    const fs::path input = work / "ordinary.txt";
    std::ofstream(input, std::ios::binary) << ordinary;
    std::printf("\nThe whole run through the temporary file, (a) read from a file (best of 3):\n");
    ChildRun best;
    best.seconds = 1e9;
    for (int run = 0; run < 3; ++run) {
        const ChildRun r = runChild(input, work);
        if (r.seconds < best.seconds)
            best = r;
        best.peakMB = std::max(best.peakMB, r.peakMB);
    }
    double floor = 1e9;
    for (int run = 0; run < 3; ++run)
        floor = std::min(floor, writeAndReadBack(work, best.outputSize));
    const double outMB = best.outputSize / MB;
    printRate("(d) conversion run", ordinary.size(), best.outputSize, best.seconds);
    std::printf("    write and read back %.1f MB: %.3f s -> run / floor = %.2f (at most 2.5)\n",
        outMB, floor, best.seconds / floor);
    std::printf(
        "    peak memory %.1f MB, output %.1f MB -> limit 1.25 x output + 32 MB = %.1f MB\n",
        best.peakMB, outMB, 1.25 * outMB + 32);

    fs::remove_all(work);
    return 0;
}
