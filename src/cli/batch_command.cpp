// The batch: lines are read in chunks; each chunk is designed whole by one
// worker, and the chunks are written in the order they were read, so a
// fixed number of chunks in flight bounds the memory however long the input.
#include "cli/batch_command.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <optional>
#include <pthread.h>
#include <system_error>
#include <unistd.h>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/batch_input.h"
#include "cli/batch_signals.h"
#include "cli/line_words.h"
#include "cli/message_text.h"
#include "cli/design_help.h"
#include "cli/plain_line.h"
#include "cli/request_reader.h"
#include "design/line_output.h"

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
// A chunk ends after this much text, and the chunks in flight hold at most
// about this much (long lines make short chunks).
constexpr size_t kChunkBytes = 1 << 20;
constexpr size_t kBytesInFlight = 16 << 20;

bool isBlank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

bool isComment(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] == '#';
}

struct Chunk {
    long firstLine = 0;
    std::vector<std::string> lines;
    std::vector<size_t> tooLong; // lines passed over for their length, by index
    size_t bytes = 0;            // the text of lines
    std::string output;
    bool failed = false;
    bool done = false;
    bool outOfMemory = false; // designing stopped: the lines after it have no output
    bool interrupted = false; // a signal came: the chunk is not written
};

const std::string kTooLong = "the line is longer than " + std::to_string(kMaxBatchLine) + " bytes";

void designChunk(BatchLineDesigner& designer, Chunk& chunk) {
    size_t nextTooLong = 0;
    try {
        for (size_t i = 0; i < chunk.lines.size(); ++i) {
            if (BatchSignals::pending() != 0) {
                chunk.interrupted = true;
                break;
            }
            const long number = chunk.firstLine + static_cast<long>(i);
            const bool tooLong = nextTooLong < chunk.tooLong.size() && chunk.tooLong[nextTooLong] == i;
            if (tooLong) ++nextTooLong;
            BatchLineResult result = tooLong ? designer.refused(number, kTooLong) : designer.design(chunk.lines[i], number);
            chunk.output += result.text;
            chunk.failed |= result.failed;
        }
    } catch (const std::bad_alloc&) {
        chunk.outOfMemory = true;
    }
    chunk.lines.clear();
    chunk.lines.shrink_to_fit();
}

// Reads the next chunk: up to chunkLines lines or kChunkBytes of text;
// false at the end of the input.
bool readChunk(BatchInput& input, long& nextLine, Chunk& chunk, size_t chunkLines = kChunkLines) {
    chunk.firstLine = nextLine;
    std::string line;
    while (chunk.lines.size() < chunkLines && chunk.bytes < kChunkBytes) {
        const BatchInput::Got got = input.next(line);
        if (got == BatchInput::Got::End) break;
        if (got == BatchInput::Got::TooLong) chunk.tooLong.push_back(chunk.lines.size());
        chunk.bytes += line.size();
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

namespace {

// Parsers left by designers that are done, with the lines each has read:
// making one costs more than a hundred plain lines, and a batch run
// in-process again and again (the benchmark, the fuzzer) finds them here.
struct SpareParser {
    std::unique_ptr<BatchLineDesigner::Parser> parser;
    long lines = 0;
};
constexpr size_t kSpareParsers = 8;

std::mutex gSpareMutex;
std::vector<SpareParser> gSpareParsers;

} // namespace

BatchLineDesigner::BatchLineDesigner(std::string format, bool withFigures)
    : format_(std::move(format)), withFigures_(withFigures) {}

BatchLineDesigner::~BatchLineDesigner() {
    if (!parser_) return;
    try {
        std::lock_guard<std::mutex> lock(gSpareMutex);
        if (gSpareParsers.size() < kSpareParsers) gSpareParsers.push_back({std::move(parser_), parsedLines_});
    } catch (const std::bad_alloc&) {
        // Without memory for the list the parser simply goes.
    }
}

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
        // Made when a line first needs it, or taken from the spares.
        if (!parser_) {
            std::lock_guard<std::mutex> lock(gSpareMutex);
            if (!gSpareParsers.empty()) {
                parser_ = std::move(gSpareParsers.back().parser);
                parsedLines_ = gSpareParsers.back().lines;
                gSpareParsers.pop_back();
            }
        }
        if (!parser_ || ++parsedLines_ > kLinesPerParser) {
            parser_ = std::make_unique<Parser>();
            parsedLines_ = 1;
        }
        Parser& p = *parser_;
        p.options = DesignOptions{};
        p.app.clear();
        try {
            // CLI11 takes the words from the back of the vector.
            std::vector<std::string> words = lineWords(line);
            std::reverse(words.begin(), words.end());
            p.app.parse(words);
            if (p.format->count() > 0 || p.output->count() > 0)
                error = "--format and --output are the batch's own, not a line's";
        } catch (const CLI::ParseError& e) {
            // An unknown option is named before a missing one, as on the command line.
            const std::optional<std::string> stray = strayDesignWords(p.app, lineWords(line));
            error = stray ? *stray : parseErrorText(e, p.app);
        }
        options = &p.options;
    }
    DesignRequest request;
    if (error.empty()) {
        if (options->parts.any()) {
            error = "standard values and tolerances are for a single design, not a batch line";
        } else {
            // The line's words only read into a request; the service checks and designs it.
            request = readDesignRequest(*options);
            DesignOutcome outcome = designFor(request, ladder::Listing::LeftOut);
            if (outcome.design)
                design = std::move(outcome.design);
            else
                error = outcome.error;
        }
    }
    result.failed = !design;
    if (!design) return refused(lineNumber, error);
    result.text = designLine(*design, request, lineNumber, format_, withFigures_);
    return result;
}

BatchLineResult BatchLineDesigner::refused(long lineNumber, const std::string& error) const {
    BatchLineResult result;
    result.failed = true;
    result.text = refusedLine(lineNumber, error, format_);
    return result;
}

namespace {

// The batch's output: written with write(2) where there is a descriptor,
// so that a chunk goes out whole even when a signal interrupts it and a
// failed write names its reason.
class BatchOutput {
public:
    BatchOutput(CommandOutput& io, int fd) : io_(io), fd_(fd) {}

    bool write(const std::string& text) {
        if (fd_ >= 0) {
            for (size_t done = 0; done < text.size();) {
                const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    error_ = n < 0 ? errno : EIO;
                    return false;
                }
                done += static_cast<size_t>(n);
            }
            return true;
        }
        errno = 0;
        io_.out << text;
        io_.out.flush();
        if (io_.out) return true;
        error_ = errno;
        return false;
    }
    std::string failure() const {
        return std::string("cannot write standard output") + (error_ != 0 ? std::string(": ") + std::strerror(error_) : "");
    }

private:
    CommandOutput& io_;
    int fd_;
    int error_ = 0;
};

enum class Ending { Done, ReadFailed, WriteFailed, OutOfMemory, Signalled };

// What stops the batch after the chunk just written.
Ending afterChunk(const Chunk& chunk, bool written) {
    if (!written) return Ending::WriteFailed;
    if (chunk.outOfMemory) return Ending::OutOfMemory;
    if (chunk.interrupted || BatchSignals::pending() != 0) return Ending::Signalled;
    return Ending::Done;
}

// Designs on the calling thread.
Ending runOnOneThread(BatchInput& input, const BatchOptions& options, BatchOutput& output, bool& failed) {
    BatchLineDesigner designer(options.format);
    long nextLine = 1;
    for (;;) {
        Chunk chunk;
        if (!readChunk(input, nextLine, chunk)) return Ending::Done;
        if (BatchSignals::pending() != 0) return Ending::Signalled;
        designChunk(designer, chunk);
        if (chunk.interrupted) return Ending::Signalled;
        failed |= chunk.failed;
        if (const Ending e = afterChunk(chunk, output.write(chunk.output)); e != Ending::Done) return e;
    }
}

// Chunks in reading order; workers take the oldest chunk not yet taken,
// the calling thread reads ahead and writes the oldest chunk once done.
// The window of chunks in flight bounds lines and bytes held.
class WorkerPool {
public:
    WorkerPool(const BatchOptions& options) : options_(options) {
        window_ = kChunksPerWorker * static_cast<size_t>(options.threads);
        chunkLines_ = std::clamp(kLinesInFlight / window_, kLeastChunkLines, kChunkLines);
        // The ending signals go to the calling thread, whose read of the
        // input they interrupt.
        const sigset_t ending = BatchSignals::set();
        sigset_t previous;
        pthread_sigmask(SIG_BLOCK, &ending, &previous);
        workers_.reserve(static_cast<size_t>(options.threads));
        for (int i = 0; i < options.threads; ++i) {
            try {
                workers_.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break; // the threads that could be started do the work
            } catch (const std::bad_alloc&) {
                break;
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    ~WorkerPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : workers_) t.join();
    }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    bool started() const { return !workers_.empty(); }

    Ending run(BatchInput& input, BatchOutput& output, bool& failed) {
        long nextLine = 1;
        bool inputEnded = false;
        for (;;) {
            while (!inputEnded && room()) {
                auto chunk = std::make_unique<Chunk>();
                if (!readChunk(input, nextLine, *chunk, chunkLines_)) {
                    inputEnded = true;
                    break;
                }
                std::lock_guard<std::mutex> lock(mutex_);
                bytes_ += chunk->bytes;
                inFlight_.push_back(std::move(chunk));
                changed_.notify_all();
            }
            if (BatchSignals::pending() != 0) return Ending::Signalled;
            std::unique_ptr<Chunk> oldest;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (inFlight_.empty()) return Ending::Done;
                changed_.wait(lock, [&] { return inFlight_.front()->done; });
                oldest = std::move(inFlight_.front());
                inFlight_.pop_front();
                bytes_ -= oldest->bytes;
                --taken_;
            }
            failed |= oldest->failed;
            if (const Ending e = afterChunk(*oldest, output.write(oldest->output)); e != Ending::Done) return e;
        }
    }

private:
    bool room() {
        std::lock_guard<std::mutex> lock(mutex_);
        return inFlight_.empty() || (inFlight_.size() < window_ && bytes_ < kBytesInFlight);
    }

    void work() {
        std::unique_ptr<BatchLineDesigner> designer;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return taken_ < inFlight_.size() || stopping_; });
            if (stopping_) return;
            Chunk& chunk = *inFlight_[taken_++];
            lock.unlock();
            try {
                if (!designer) designer = std::make_unique<BatchLineDesigner>(options_.format);
                designChunk(*designer, chunk);
            } catch (const std::bad_alloc&) {
                chunk.outOfMemory = true;
            }
            lock.lock();
            chunk.done = true;
            changed_.notify_all();
        }
    }

    const BatchOptions& options_;
    size_t window_ = 0, chunkLines_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Chunk>> inFlight_;
    size_t taken_ = 0; // chunks of inFlight_ handed to a worker, counted from its front
    size_t bytes_ = 0; // the input text of inFlight_
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

int runBatchFrom(BatchInput& input, const BatchOptions& options, CommandOutput& io) {
    std::optional<BatchSignals> signals;
    if (options.endOnSignals) signals.emplace();
    BatchOutput output(io, options.outputFd);
    bool failed = false;
    Ending ending = Ending::Done;
    try {
        if (options.format == "csv" && !output.write(kBatchCsvHeader)) {
            ending = Ending::WriteFailed;
        } else {
            std::optional<WorkerPool> pool;
            if (options.threads > 1) pool.emplace(options);
            ending = pool && pool->started() ? pool->run(input, output, failed)
                                             : runOnOneThread(input, options, output, failed);
        }
    } catch (const std::bad_alloc&) {
        ending = Ending::OutOfMemory;
    }
    if (ending == Ending::Done && input.error() != 0) ending = Ending::ReadFailed;
    if (ending == Ending::Signalled && signals) signals->endProcess();
    switch (ending) {
    case Ending::ReadFailed:
        io.err << "lcladder design: cannot read " << printableText(options.inputName) << ": "
               << std::strerror(input.error()) << "\n";
        return 1;
    case Ending::WriteFailed: io.err << "lcladder design: " << output.failure() << "\n"; return 1;
    case Ending::OutOfMemory: io.err << "lcladder design: out of memory\n"; return 1;
    case Ending::Done:
    case Ending::Signalled: break;
    }
    return failed ? 1 : 0;
}

} // namespace

int runBatch(int fd, const BatchOptions& options, CommandOutput& io) {
    BatchInput input(fd, [] { return BatchSignals::pending() != 0; });
    return runBatchFrom(input, options, io);
}

int runBatch(std::istream& in, const BatchOptions& options, CommandOutput& io) {
    BatchInput input(in);
    return runBatchFrom(input, options, io);
}
