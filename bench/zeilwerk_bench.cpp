// Throughput and memory of the conversion on inputs it makes itself.
//
//   zeilwerk_bench [FOLDER]      all figures; FOLDER holds the files (default: temp folder)
//
// The whole run through the temporary file is measured in a child process of its own so
// that its peak memory is that of one conversion alone.
#include "zeilwerk/conversion.h"
#include "zeilwerk/in_memory.h"
#include "zeilwerk/platform/files.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h> // Linux: peak memory of the child
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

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
// supply, and then, best of five, into the memory of the text built before.
void inMemory(const char* what, const std::string& input)
{
    auto start = Clock::now();
    const std::size_t outputSize = zeilwerk::procedureText("Bench", input).size();
    printRate((std::string(what) + ", fresh memory").c_str(), input.size(), outputSize,
        secondsSince(start));

    std::string text;
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        start = Clock::now();
        zeilwerk::procedureText("Bench", input, text);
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

// One whole conversion; prints its seconds and the output size.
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
    double seconds = 0; // wall time from start to end of the process
    double peakMB = 0;
};

// In a fresh small process (see main): runs `command` with its standard output in
// `outputFile` and prints its seconds and peak memory. A child forked from the big benchmark
// process itself would be charged with the memory it shares with it.
int measure(const char* outputFile, char** command)
{
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(open(outputFile, O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        execvp(command[0], command);
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 1;
    std::printf("%f %f\n", secondsSince(start), usage.ru_maxrss * 1024.0 / MB);
    return 0;
}

ChildRun runChild(const std::vector<std::string>& command, const fs::path& outputFile)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        std::exit(1);
    const pid_t measurer = fork();
    if (measurer == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        std::vector<char*> args { const_cast<char*>("/proc/self/exe"),
            const_cast<char*>("--measure"), const_cast<char*>(outputFile.c_str()) };
        for (const std::string& arg : command)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    char line[128] = {};
    const ssize_t got = read(pipeEnds[0], line, sizeof line - 1);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(measurer, &status, 0);
    ChildRun result;
    if (got <= 0 || std::sscanf(line, "%lf %lf", &result.seconds, &result.peakMB) != 2) {
        std::fprintf(stderr, "%s failed\n", command[0].c_str());
        std::exit(1);
    }
    return result;
}

// The best time of three runs, with the highest peak memory. `written` is removed before
// each run: the file system treats replacing a file's content specially, and every program
// measured here should start from the same state.
ChildRun bestOfThree(
    const std::vector<std::string>& command, const fs::path& outputFile, const fs::path& written)
{
    ChildRun best;
    best.seconds = 1e9;
    for (int run = 0; run < 3; ++run) {
        fs::remove(written);
        ChildRun r = runChild(command, outputFile);
        const double peak = std::max(best.peakMB, r.peakMB);
        if (r.seconds < best.seconds)
            best = std::move(r);
        best.peakMB = peak;
    }
    return best;
}

// Writing a file of `size` bytes and reading it back: the least any run through a file costs.
double writeAndReadBack(const fs::path& folder, std::size_t size)
{
    const std::string block(1024 * 1024, 'x');
    const auto start = Clock::now();
    {
        zeilwerk::platform::ScratchFile file(folder);
        for (std::size_t done = 0; done < size; done += block.size())
            file.write(std::string_view(block).substr(0, std::min(block.size(), size - done)));
        std::string back(size, '\0');
        if (file.size() != size || file.readAt(back.data(), size, 0) != size)
            std::exit(1);
    }
    return secondsSince(start);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--convert")
        return convertOnce(argv[2], argv[3]);
    if (argc > 3 && std::string(argv[1]) == "--measure")
        return measure(argv[2], argv + 3);

    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const fs::path work = folder / ("zeilwerk-bench-" + std::to_string(getpid()));
    const std::string self = fs::read_symlink("/proc/self/exe");
    fs::create_directories(work);

    std::printf("Building the text in memory:\n");
    const std::string ordinary = ordinaryText(100'000'000);
    inMemory("(a) 100 MB ordinary text", ordinary);
    inMemory("(b) one 50 MB line, half quotes", halfQuotes(50'000'000));
    inMemory("(c) 10 million empty lines", emptyLines(10'000'000));

    const fs::path input = work / "ordinary.txt";
    std::ofstream(input, std::ios::binary) << ordinary;
    std::printf("\nThe whole run through the temporary file, (a) read from a file (best of 3):\n");
    const fs::path printed = work / "printed.txt";
    double runSeconds = 1e9;
    std::size_t outputSize = 0;
    double runPeakMB = 0;
    for (int round = 0; round < 3; ++round) {
        const ChildRun run = runChild({ self, "--convert", input, work }, printed);
        double seconds = 0;
        std::ifstream(printed) >> seconds >> outputSize;
        runSeconds = std::min(runSeconds, seconds);
        runPeakMB = std::max(runPeakMB, run.peakMB);
    }
    double floor = 1e9;
    for (int round = 0; round < 3; ++round)
        floor = std::min(floor, writeAndReadBack(work, outputSize));
    const double outMB = outputSize / MB;
    printRate("(d) conversion run", ordinary.size(), outputSize, runSeconds);
    std::printf("    write and read back %.1f MB: %.3f s -> run / floor = %.2f (at most 2.5)\n",
        outMB, floor, runSeconds / floor);
    std::printf(
        "    peak memory %.1f MB, output %.1f MB -> limit 1.25 x output + 32 MB = %.1f MB\n",
        runPeakMB, outMB, 1.25 * outMB + 32);

    std::printf("\nzeilwerk-cli from file to file (best of 3):\n");
    const fs::path cliOut = work / "out.bas";
    const ChildRun cli = bestOfThree(
        { ZEILWERK_CLI, "--name", "Bench", "--output", cliOut, input }, "/dev/null", cliOut);
    const std::size_t cliOutput = fs::file_size(cliOut);
    const fs::path copy = work / "copy.txt";
    const ChildRun cat = bestOfThree({ "cat", cliOut }, copy, copy);
    printRate("(e) zeilwerk-cli, ordinary text", ordinary.size(), cliOutput, cli.seconds);
    std::printf("    cat of the %.1f MB output: %.3f s -> cli / cat = %.2f (at most 2)\n",
        cliOutput / MB, cat.seconds, cli.seconds / cat.seconds);
    std::printf("    peak memory %.1f MB (under 16 MB)\n", cli.peakMB);

    const fs::path quotesInput = work / "quotes.txt";
    std::ofstream(quotesInput, std::ios::binary) << halfQuotes(50'000'000);
    const ChildRun quotes = bestOfThree(
        { ZEILWERK_CLI, "--name", "Bench", "--output", cliOut, quotesInput }, "/dev/null", cliOut);
    const std::size_t quotesOutput = fs::file_size(cliOut);
    printRate("(f) zeilwerk-cli, one line half quotes", 50'000'000, quotesOutput, quotes.seconds);
    const double perByte = (quotes.seconds / quotesOutput) / (cli.seconds / cliOutput);
    std::printf("    time per output byte against (e): %.2f (at most 2); peak memory %.1f MB\n",
        perByte, quotes.peakMB);

    // The line-length limit the Visual Basic editor needs, against the same without it.
    std::printf("\nzeilwerk-cli --max-line-length 1023 (best of 3):\n");
    for (const auto& [what, in, plainSeconds, plainOutput] :
        { std::tuple("ordinary text", input, cli.seconds, cliOutput),
            std::tuple("one line half quotes", quotesInput, quotes.seconds, quotesOutput) }) {
        const ChildRun run = bestOfThree({ ZEILWERK_CLI, "--name", "Bench", "--max-line-length",
                                             "1023", "--output", cliOut, in },
            "/dev/null", cliOut);
        const std::size_t output = fs::file_size(cliOut);
        printRate((std::string("(g) ") + what).c_str(), fs::file_size(in), output, run.seconds);
        std::printf("    time per output byte against no limit: %.2f; peak memory %.1f MB\n",
            (run.seconds / output) / (plainSeconds / plainOutput), run.peakMB);
    }

    fs::remove_all(work);
    return 0;
}
