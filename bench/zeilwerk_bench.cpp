// Throughput and memory of the conversion on inputs it makes itself.
//
//   zeilwerk_bench [FOLDER]      all figures; FOLDER holds the files (default: temp folder)
//
// Every program is measured in a child process of its own, so that its peak memory is its
// own; commands compared run in turn, round after round, and each ratio is of one round.
#include "zeilwerk/in_memory.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Russian prose in UTF-8: nearly every character becomes a ChrW$ call.
std::string cyrillicText(std::size_t size)
{
    static const char* words[] = { "Съешь", "же", "ещё", "этих", "мягких", "французских", "булок,",
        "да", "выпей", "чаю.", "\"Широкая\"", "электрификация", "южных", "губерний" };
    std::mt19937 random(7);
    std::string text;
    text.reserve(size + 100);
    std::size_t lineStart = 0;
    while (text.size() < size) {
        text += words[random() % std::size(words)];
        if (text.size() - lineStart >= 100 + random() % 20) {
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

constexpr int rounds = 7;

// Two commands run in turn, `rounds` times each; their seconds, and A's peak memory. Give
// both the same output file: writing over the file that the other command wrote just before
// costs differently from writing over one's own, which would favour one side.
struct Turns {
    std::vector<double> a, b;
    double peakA = 0;
};

Turns inTurn(const std::vector<std::string>& a, const fs::path& outA,
    const std::vector<std::string>& b, const fs::path& outB)
{
    Turns turns;
    for (int round = 0; round < rounds; ++round) {
        const ChildRun runA = runChild(a, outA);
        const ChildRun runB = runChild(b, outB);
        turns.a.push_back(runA.seconds);
        turns.b.push_back(runB.seconds);
        turns.peakA = std::max(turns.peakA, runA.peakMB);
    }
    return turns;
}

void printSpread(const char* what, std::vector<double> values, const char* target)
{
    std::sort(values.begin(), values.end());
    std::printf("%s: median %.2f (%.2f to %.2f; %s)\n", what, values[values.size() / 2],
        values.front(), values.back(), target);
}

// The ratio A / B of each round, times `scale`, with the median seconds of each.
void printTurns(const char* what, const Turns& turns, double scale, const char* target)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < turns.a.size(); ++i)
        ratios.push_back(turns.a[i] / turns.b[i] * scale);
    printSpread(what, ratios, target);
    std::vector<double> a = turns.a, b = turns.b;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::printf("    median %.3f s against %.3f s\n", a[a.size() / 2], b[b.size() / 2]);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 3 && std::string(argv[1]) == "--measure")
        return measure(argv[2], argv + 3);

    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    static fs::path work; // removed at exit, also when a measured program fails
    work = folder / ("zeilwerk-bench-" + std::to_string(getpid()));
    std::atexit([] { fs::remove_all(work); });
    const std::string self = fs::read_symlink("/proc/self/exe");
    fs::create_directories(work);

    std::printf("Building the text in memory:\n");
    const std::string ordinary = ordinaryText(100'000'000);
    inMemory("(a) 100 MB ordinary text", ordinary);
    inMemory("(b) one 50 MB line, half quotes", halfQuotes(50'000'000));
    inMemory("(c) 10 million empty lines", emptyLines(10'000'000));

    const fs::path input = work / "ordinary.txt";
    std::ofstream(input, std::ios::binary) << ordinary;
    // zeilwerk-cli against the copy floor, in turn, so that the machine's drift hits both.
    const fs::path cliOut = work / "out.bas";
    const fs::path copy = work / "copy.txt";
    const fs::path quotesInput = work / "quotes.txt";
    std::ofstream(quotesInput, std::ios::binary) << halfQuotes(50'000'000);
    const fs::path bigInput = work / "ordinary-1g.txt";
    std::ofstream(bigInput, std::ios::binary) << ordinaryText(1'000'000'000);
    const auto cliTo
        = [](const fs::path& in, const fs::path& out, std::vector<std::string> more = {}) {
              std::vector<std::string> command { ZEILWERK_CLI, "--name", "Bench" };
              command.insert(command.end(), more.begin(), more.end());
              if (!out.empty())
                  command.insert(command.end(), { "--output", out.string() });
              command.push_back(in.string());
              return command;
          };
    std::printf("\nzeilwerk-cli IN > OUT against cat of a file of the output's size > OUT, "
                "%d rounds in turn:\n",
        rounds);
    for (const auto& [what, in] : { std::pair("(e) 100 MB ordinary text", input),
             std::pair("(e) 1 GB ordinary text", bigInput) }) {
        runChild(cliTo(in, {}), cliOut); // the output, for cat to copy
        const Turns turns = inTurn(cliTo(in, {}), copy, { "cat", cliOut.string() }, copy);
        printTurns(what, turns, 1.0, "at most 1.25");
        std::printf("    peak memory %.1f MB (under 16 MB)\n", turns.peakA);
    }
    runChild(cliTo(input, {}), cliOut);
    const std::size_t ordinaryOutput = fs::file_size(cliOut);
    const fs::path replaced = work / "replaced.bas";
    const std::string catAndSync = "cat '" + cliOut.string() + "' > '" + replaced.string()
        + "' && sync '" + replaced.string() + "'";
    const Turns durable
        = inTurn(cliTo(input, replaced), "/dev/null", { "sh", "-c", catAndSync }, "/dev/null");
    printTurns("(e) --output OUT against cat > OUT; sync OUT", durable, 1.0, "at most 1.25");

    runChild(cliTo(quotesInput, {}), cliOut);
    const std::size_t quotesOutput = fs::file_size(cliOut);
    const Turns quotes = inTurn(cliTo(quotesInput, {}), copy, cliTo(input, {}), copy);
    printTurns("(f) one 50 MB line half quotes, time per output byte against (e)", quotes,
        static_cast<double>(ordinaryOutput) / static_cast<double>(quotesOutput), "at most 2");

    // The line-length limit the Visual Basic editor needs, against the same without it.
    for (const auto& [what, in] : { std::pair("(g) --max-line-length 1023, ordinary text", input),
             std::pair("(g) --max-line-length 1023, line of half quotes", quotesInput) }) {
        runChild(cliTo(in, {}, { "--max-line-length", "1023" }), cliOut);
        const std::size_t limited = fs::file_size(cliOut);
        runChild(cliTo(in, {}), copy);
        const std::size_t plain = fs::file_size(copy);
        const Turns turns
            = inTurn(cliTo(in, {}, { "--max-line-length", "1023" }), copy, cliTo(in, {}), copy);
        printTurns(what, turns, static_cast<double>(plain) / static_cast<double>(limited),
            "per output byte, against no limit");
    }
    // A long line without quotes is split at every limit in one pass, however small.
    const fs::path plainLine = work / "plain-line.txt";
    std::ofstream(plainLine, std::ios::binary) << std::string(50'000'000, 'a');
    runChild(cliTo(plainLine, {}), copy);
    const std::size_t plainLineOutput = fs::file_size(copy);
    for (const char* limit : { "36", "1023" }) {
        runChild(cliTo(plainLine, {}, { "--max-line-length", limit }), cliOut);
        const std::size_t limited = fs::file_size(cliOut);
        const Turns turns = inTurn(
            cliTo(plainLine, {}, { "--max-line-length", limit }), copy, cliTo(plainLine, {}), copy);
        const std::string what
            = std::string("(g) --max-line-length ") + limit + ", one 50 MB line without quotes";
        printTurns(what.c_str(), turns,
            static_cast<double>(plainLineOutput) / static_cast<double>(limited),
            "per output byte, against no limit; at most 2");
    }

    // Reading UTF-8: German prose (the ordinary text, whose umlauts are UTF-8) against the
    // same file read as Windows-1252, and Russian prose, nearly all calls, per output byte.
    std::printf("\nReading UTF-8, %d rounds in turn:\n", rounds);
    const std::vector<std::string> asUtf8 = { "--encoding", "utf-8" };
    const Turns german = inTurn(cliTo(input, {}, asUtf8), copy, cliTo(input, {}), copy);
    printTurns("(i) German prose as UTF-8 against as Windows-1252, per input byte", german, 1.0,
        "at most 1.3");
    std::printf("    peak memory %.1f MB\n", german.peakA);
    const fs::path cyrillicInput = work / "cyrillic.txt";
    std::ofstream(cyrillicInput, std::ios::binary) << cyrillicText(100'000'000);
    runChild(cliTo(cyrillicInput, {}, asUtf8), cliOut);
    const std::size_t cyrillicOutput = fs::file_size(cliOut);
    const Turns cyrillic = inTurn(cliTo(cyrillicInput, {}, asUtf8), copy, cliTo(input, {}), copy);
    printTurns("(i) Russian prose as UTF-8, per output byte against (e)", cyrillic,
        static_cast<double>(ordinaryOutput) / static_cast<double>(cyrillicOutput), "at most 2");
    std::printf("    %.1f MB in, %.1f MB out; peak memory %.1f MB\n",
        fs::file_size(cyrillicInput) / MB, cyrillicOutput / MB, cyrillic.peakA);
    // The whole file is looked at first with auto; memory stays that of a 100 MB run.
    const ChildRun automatic = runChild(cliTo(bigInput, {}, { "--encoding", "auto" }), copy);
    std::printf("(i) --encoding auto, 1 GB German prose: %.2f s, peak memory %.1f MB (as for "
                "100 MB)\n",
        automatic.seconds, automatic.peakMB);

    // The way back, per byte of the source against the conversion per byte of its output:
    // both move the same bytes between text and procedure.
    runChild(cliTo(input, {}), cliOut);
    const fs::path source = work / "source.bas";
    fs::copy_file(cliOut, source, fs::copy_options::overwrite_existing);
    const Turns back
        = inTurn({ ZEILWERK_CLI, "--extract", source.string() }, copy, cliTo(input, {}), copy);
    printTurns("(j) --extract of (e)'s output against (e), per byte of the procedure", back, 1.0,
        "linear, like the conversion");
    std::printf("    peak memory %.1f MB\n", back.peakA);

    // Large texts in parts: the largest text that procedures of 32768 bytes hold (the
    // refusal of the whole 100 MB says how many of its lines fit), and 1 GB in parts of 1 MB,
    // each against the same text without the option.
    std::printf("\nLarge texts in parts, %d rounds in turn:\n", rounds);
    const std::string refusal = ZEILWERK_CLI " --name Bench --max-procedure-size 32768 '"
        + input.string() + "' 2>&1 >/dev/null";
    std::size_t fittingLines = 0;
    if (FILE* said = popen(refusal.c_str(), "r")) {
        char message[1024] = {};
        const std::size_t got = std::fread(message, 1, sizeof message - 1, said);
        pclose(said);
        const char* count = std::strstr(message, "die ersten ");
        if (got > 0 && count)
            fittingLines = std::strtoull(count + std::strlen("die ersten "), nullptr, 10);
    }
    std::size_t fittingEnd = 0;
    for (std::size_t line = 0; line < fittingLines; ++line)
        fittingEnd = ordinary.find('\n', fittingEnd) + 1;
    const fs::path fitting = work / "fitting.txt";
    std::ofstream(fitting, std::ios::binary) << ordinary.substr(0, fittingEnd);
    for (const auto& [what, in, size] :
        { std::tuple("(k) --max-procedure-size 32768", fitting, "32768"),
            std::tuple("(k) --max-procedure-size 1048576, 1 GB", bigInput, "1048576") }) {
        const Turns turns
            = inTurn(cliTo(in, {}, { "--max-procedure-size", size }), copy, cliTo(in, {}), copy);
        printTurns(what, turns, 1.0, "at most 1.1 against no limit");
        std::printf("    %.1f MB in, peak memory %.1f MB (under 16 MB)\n", fs::file_size(in) / MB,
            turns.peakA);
    }
    std::printf("    the largest text in 32768-byte parts: %zu lines of (a)\n", fittingLines);

    // A procedure in pure ASCII, every umlaut a call, against one in Windows-1252, from the
    // same German prose in UTF-8, per input byte.
    std::printf("\nCode pages, %d rounds in turn:\n", rounds);
    const Turns ascii = inTurn(cliTo(input, {}, { "--encoding", "utf-8", "--code-page", "ascii" }),
        copy, cliTo(input, {}, asUtf8), copy);
    printTurns(
        "(l) German prose as UTF-8, --code-page ascii against 1252", ascii, 1.0, "at most 1.5");
    std::printf("    peak memory %.1f MB\n", ascii.peakA);
    const Turns polish = inTurn(cliTo(input, {}, { "--code-page", "1250", "--encoding", "1252" }),
        copy, cliTo(input, {}), copy);
    printTurns("(l) Windows-1252 input, --code-page 1250 against 1252", polish, 1.0,
        "each character looked up once");

#ifdef ZEILWERK_WINDOW_BENCH
    // The window, offscreen, in a process of its own: its conversion against the command
    // line's on the same input, its memory, and how long it goes without answering.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fs::path windowFigures = work / "window.txt";
    struct WindowRun {
        double seconds = 0;
        double output = 0, converted = 0, copied = 0, pasting = 0;
        long convertGap = 0, copyGap = 0;
    };
    const auto window = [&](const fs::path& in) {
        runChild({ ZEILWERK_WINDOW_BENCH, in.string() }, windowFigures);
        WindowRun run;
        std::ifstream(windowFigures) >> run.seconds >> run.output >> run.converted >> run.copied
            >> run.pasting >> run.convertGap >> run.copyGap;
        return run;
    };
    std::printf(
        "\nThe window (offscreen), %d rounds in turn with zeilwerk-cli IN > OUT:\n", rounds);
    std::vector<double> throughput;
    WindowRun last;
    for (int round = 0; round < rounds; ++round) {
        last = window(input);
        fs::remove(cliOut); // a new file, as the window's conversion file is
        // The same work on both sides: the window looks at the file first and, as answered,
        // reads its umlauts as UTF-8.
        const ChildRun cli = runChild(cliTo(input, {}, { "--encoding", "auto" }), cliOut);
        throughput.push_back(cli.seconds / last.seconds);
    }
    printSpread("(h) window conversion, throughput against zeilwerk-cli --encoding auto",
        throughput, "at least 0.7");
    std::printf("    memory above idle, as a multiple of the %.1f MB output: after converting "
                "%.2f, after In Ablage %.2f, while pasted %.2f (at most 2.0)\n",
        last.output / MB, last.converted / last.output, last.copied / last.output,
        last.pasting / last.output);
    const WindowRun big = window(bigInput);
    std::printf("    1 GB input: longest time without answering %ld ms converting, %ld ms for In "
                "Ablage (at most 200)\n",
        big.convertGap, big.copyGap);
    std::printf("    1 GB input: memory above idle after In Ablage %.2f x the output\n",
        big.copied / big.output);
#endif

    return 0;
}
