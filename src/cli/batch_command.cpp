// The batch: lines are read in chunks; each chunk is designed whole by one
// worker, and the chunks are written in the order they were read, so a
// fixed number of chunks in flight bounds the memory however long the input.
#include "cli/batch_command.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/design_help.h"
#include "cli/plain_line.h"
#include "export/csv_writer.h"
#include "export/json_writer.h"

namespace {

constexpr size_t kChunkLines = 256;
// Lines in flight at most, whatever the thread count: at about 2 kB of JSON
// a line (and strings grown by doubling) that is some 25 MB of output held
// back; many threads get shorter chunks instead of more of them.
constexpr size_t kLinesInFlight = 8192;
constexpr size_t kLeastChunkLines = 16;
constexpr long kLinesPerParser = 4096;
// Chunks read ahead of the one being written, per worker.
constexpr size_t kChunksPerWorker = 4;

bool isBlank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

bool isComment(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] == '#';
}

std::string csvQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// The design command's rows, each with the line number in front and an
// empty error field behind.
std::string csvRows(const ladder::Design& design, long lineNumber) {
    std::string out;
    exports::appendCsvRows(out, design, std::to_string(lineNumber) + ",", ",");
    return out;
}

struct Chunk {
    long firstLine = 0;
    std::vector<std::string> lines;
    std::string output;
    bool failed = false;
    bool done = false;
};

void designChunk(BatchLineDesigner& designer, Chunk& chunk) {
    for (size_t i = 0; i < chunk.lines.size(); ++i) {
        BatchLineResult result = designer.design(chunk.lines[i], chunk.firstLine + static_cast<long>(i));
        chunk.output += result.text;
        chunk.failed |= result.failed;
    }
    chunk.lines.clear();
    chunk.lines.shrink_to_fit();
}

// Reads the next chunk; false at the end of the input.
bool readChunk(std::istream& in, long& nextLine, Chunk& chunk, size_t chunkLines = kChunkLines) {
    chunk.firstLine = nextLine;
    std::string line;
    while (chunk.lines.size() < chunkLines && std::getline(in, line)) {
        chunk.lines.push_back(std::move(line));
        ++nextLine;
    }
    return !chunk.lines.empty();
}

} // namespace

struct BatchLineDesigner::Parser {
    CLI::App app{"a batch line", "design"};
    DesignOptions options;
    CLI::Option* format = nullptr;
    CLI::Option* output = nullptr;

    Parser() {
        app.set_help_flag();
        addDesignOptions(app, options);
        format = app.get_option("--format");
        output = app.get_option("--output");
    }
};

BatchLineDesigner::BatchLineDesigner(std::string format, bool withFigures)
    : format_(std::move(format)), withFigures_(withFigures), parser_(std::make_unique<Parser>()) {}

BatchLineDesigner::~BatchLineDesigner() = default;

BatchLineResult BatchLineDesigner::design(const std::string& line, long lineNumber) {
    BatchLineResult result;
    if (isBlank(line) || isComment(line)) return result;
    std::string error;
    std::optional<ladder::Design> design;
    const DesignOptions* options = &plainOptions_;
    plainOptions_ = DesignOptions{};
    if (!readPlainLine(line, plainOptions_)) {
        // CLI11 (2.1) keeps a record of every option it ever parsed, which
        // clear() leaves: a fresh parser now and then keeps a long batch small.
        if (++parsedLines_ > kLinesPerParser) {
            parser_ = std::make_unique<Parser>();
            parsedLines_ = 1;
        }
        Parser& p = *parser_;
        p.options = DesignOptions{};
        p.app.clear();
        try {
            p.app.parse(line, false);
            if (p.format->count() > 0 || p.output->count() > 0)
                error = "--format and --output are the batch's own, not a line's";
        } catch (const CLI::ParseError& e) {
            // An unknown option is named before a missing one, as on the command line.
            const std::optional<std::string> stray = strayDesignWords(p.app, CLI::detail::split_up(line));
            error = stray ? *stray : e.what();
        }
        options = &p.options;
    }
    if (error.empty()) {
        if (options->parts.any()) {
            error = "standard values and tolerances are for a single design, not a batch line";
        } else {
            DesignOutcome outcome = designFromOptions(*options, ladder::Listing::LeftOut);
            if (outcome.design)
                design = std::move(outcome.design);
            else
                error = outcome.error;
        }
    }
    result.failed = !design;
    if (format_ == "csv") {
        result.text = design ? csvRows(*design, lineNumber)
                             : std::to_string(lineNumber) + ",,,,,,," + csvQuoted(error) + "\r\n";
    } else {
        result.text = !design       ? exports::errorJsonLine(lineNumber, error)
                      : withFigures_ ? exports::designJsonLine(*design, lineNumber, designFigures(*design, *options))
                                     : exports::designJsonLine(*design, lineNumber);
    }
    return result;
}

int runBatch(std::istream& in, const BatchOptions& options, CommandOutput& io) {
    bool failed = false;
    if (options.format == "csv") io.out << kBatchCsvHeader;
    long nextLine = 1;

    if (options.threads <= 1) {
        BatchLineDesigner designer(options.format);
        for (;;) {
            Chunk chunk;
            if (!readChunk(in, nextLine, chunk)) break;
            designChunk(designer, chunk);
            failed |= chunk.failed;
            io.out << chunk.output;
        }
    } else {
        // Chunks in reading order; workers take the oldest chunk not yet
        // taken, the writer waits for the oldest one to be done.
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::unique_ptr<Chunk>> inFlight;
        size_t taken = 0; // chunks of inFlight handed to a worker, counted from its front
        bool inputEnded = false;
        const size_t window = kChunksPerWorker * static_cast<size_t>(options.threads);
        const size_t chunkLines = std::clamp(kLinesInFlight / window, kLeastChunkLines, kChunkLines);

        auto worker = [&] {
            BatchLineDesigner designer(options.format);
            std::unique_lock<std::mutex> lock(mutex);
            for (;;) {
                changed.wait(lock, [&] { return taken < inFlight.size() || inputEnded; });
                if (taken >= inFlight.size()) return;
                Chunk& chunk = *inFlight[taken++];
                lock.unlock();
                designChunk(designer, chunk);
                lock.lock();
                chunk.done = true;
                changed.notify_all();
            }
        };
        std::vector<std::thread> workers;
        for (int i = 0; i < options.threads; ++i) workers.emplace_back(worker);

        for (;;) {
            // Read ahead while the window has room.
            bool more = true;
            for (;;) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (inFlight.size() >= window) break;
                }
                auto chunk = std::make_unique<Chunk>();
                more = readChunk(in, nextLine, *chunk, chunkLines);
                if (!more) break;
                std::lock_guard<std::mutex> lock(mutex);
                inFlight.push_back(std::move(chunk));
                changed.notify_all();
            }
            std::unique_ptr<Chunk> oldest;
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (!more) {
                    inputEnded = true;
                    changed.notify_all();
                }
                if (inFlight.empty()) break;
                changed.wait(lock, [&] { return inFlight.front()->done; });
                oldest = std::move(inFlight.front());
                inFlight.pop_front();
                --taken;
            }
            failed |= oldest->failed;
            io.out << oldest->output;
            if (!more) {
                // The rest of the chunks in flight, in order.
                for (;;) {
                    std::unique_lock<std::mutex> lock(mutex);
                    if (inFlight.empty()) break;
                    changed.wait(lock, [&] { return inFlight.front()->done; });
                    oldest = std::move(inFlight.front());
                    inFlight.pop_front();
                    --taken;
                    lock.unlock();
                    failed |= oldest->failed;
                    io.out << oldest->output;
                }
                break;
            }
        }
        for (std::thread& t : workers) t.join();
    }
    io.out.flush();
    if (!io.out) {
        io.err << "lcladder design: cannot write standard output\n";
        return 1;
    }
    return failed ? 1 : 0;
}
