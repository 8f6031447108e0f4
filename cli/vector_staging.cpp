#include "cli/vector_staging.h"

#include "cli/io.h"
#include "cli/vector_messages.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>

namespace orvand::cli {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char &c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char &c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool same_name(std::string_view a, std::string_view b) { return lower(a) == lower(b); }

// The files a format keeps beside its main file. An ending that begins with
// a dot replaces the main file's extension (roads.shp: roads.prj); one that
// begins with a dash follows the whole name (out.gpkg: out.gpkg-wal, the
// journals SQLite would replay into whatever file has that name).
struct Sidecars {
    const char *driver;
    const char *main;  // the extension that makes the family, lower case; nullptr: any
    std::vector<const char *> endings;
};

const std::vector<Sidecars> sidecar_table = {
    // .shp or .dbf make a single layer of files; another name is a
    // directory of layers.
    {"ESRI Shapefile", ".shp", {".shp", ".shx", ".dbf", ".prj", ".cpg", ".qix", ".sbn", ".sbx", ".qpj"}},
    {"ESRI Shapefile", ".dbf", {".shp", ".shx", ".dbf", ".prj", ".cpg", ".qix", ".sbn", ".sbx", ".qpj"}},
    {"MapInfo File", ".tab", {".tab", ".map", ".dat", ".id", ".ind"}},
    {"MapInfo File", ".mif", {".mif", ".mid"}},
    {"CSV", ".csv", {".csv", ".csvt", ".prj"}},
    // The schema GML writes beside its file, and the one GDAL's reader
    // would save there (an old .gfs describes old data).
    {"GML", nullptr, {".xsd", ".gfs"}},
    {"GPKG", nullptr, {"-wal", "-shm", "-journal"}},
};

std::string extension_of(const std::string &name) {
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

struct Identity {
    dev_t device;
    ino_t inode;
    bool operator==(const Identity &) const = default;
};

std::optional<Identity> identity(const std::string &path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
}

std::pair<std::string, std::string> split(const std::string &path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {".", path};
    return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

std::string error_text(int e) { return std::strerror(e); }

// fsync on a descriptor of our own: a failed write that the driver let
// pass, or one the kernel could not place on the disk, shows here.
void sync_file(const std::string &path, const std::string &output) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Failure{io_failed, "cannot write " + output + ": " + path + ": " + error_text(errno)};
    const int synced = ::fsync(fd);
    const int e = errno;
    if (::close(fd) != 0 || synced != 0)
        throw Failure{io_failed, "cannot write " + output + ": " + error_text(synced != 0 ? e : errno)};
}

std::vector<std::string> names_in(const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *d = ::opendir(dir.c_str())) {
        while (const dirent *e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool is_directory(const std::string &path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// SIGINT, SIGTERM and SIGHUP held while it lives: a signal that comes
// meanwhile is delivered after.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, s);
        ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t previous_;
};

// GDAL's failures while the staged file is read back, kept here; its
// warnings about our own file are not the user's concern.
struct ReadBackMessages {
    std::string failure;
};

void CPL_STDCALL on_read_back_message(CPLErr level, CPLErrorNum, const char *text) {
    auto *m = static_cast<ReadBackMessages *>(CPLGetErrorHandlerUserData());
    if (level < CE_Failure || !m) return;
    if (!m->failure.empty()) m->failure += "; ";
    m->failure += text;
}

struct HandlerPushed {
    explicit HandlerPushed(ReadBackMessages &m) { CPLPushErrorHandlerEx(on_read_back_message, &m); }
    ~HandlerPushed() { CPLPopErrorHandler(); }
    HandlerPushed(const HandlerPushed &) = delete;
    HandlerPushed &operator=(const HandlerPushed &) = delete;
};

struct Closer {
    void operator()(GDALDataset *d) const noexcept { GDALClose(GDALDataset::ToHandle(d)); }
};

}  // namespace

bool OutputFamily::holds(const std::string &file) const {
    return std::any_of(names.begin(), names.end(), [&](const std::string &n) { return same_name(n, file); });
}

OutputFamily output_family(const std::string &final_path, const std::string &driver) {
    OutputFamily f;
    std::tie(f.parent, f.name) = split(final_path);
    f.names.push_back(f.name);
    const std::string extension = extension_of(f.name);
    // Sidecars spelled as the user spelled the extension: ROADS.SHP, ROADS.PRJ.
    const bool upper_case = !extension.empty() && extension == upper(extension) && extension != lower(extension);
    const std::string stem = f.name.substr(0, f.name.size() - extension.size());
    for (const Sidecars &row : sidecar_table) {
        if (driver != row.driver || (row.main && lower(extension) != row.main)) continue;
        f.sidecars = true;
        for (const char *ending : row.endings) {
            const std::string e = upper_case ? upper(ending) : std::string(ending);
            const std::string n = e[0] == '.' ? stem + e : f.name + e;
            if (!f.holds(n)) f.names.push_back(n);
        }
        break;
    }
    return f;
}

void check_spares_inputs(const OutputFamily &family, const std::string &output,
                         const std::vector<std::string> &input_files) {
    const std::optional<Identity> output_dir = identity(family.parent);
    for (const std::string &input : input_files) {
        const auto [input_parent, input_name] = split(input);
        const std::optional<Identity> input_file = identity(input);
        const bool same_dir = output_dir && identity(input_parent) == output_dir;
        for (const std::string &n : family.names) {
            const std::string target = family.path(n);
            const std::optional<Identity> target_file = identity(target);
            if (input_file && target_file == input_file)
                throw Failure{usage, "the output " + output + " would replace " + target + ", the input's file " +
                                         input + ": nothing was written"};
            if (same_dir && same_name(n, input_name))
                throw Failure{usage, "the output " + output + " would write " + target + ", the input's file " + input +
                                         (n == input_name ? std::string()
                                                          : " but for the case of its letters, which a driver may "
                                                            "spell either way") +
                                         ": nothing was written"};
        }
    }
}

StagingDirectory::StagingDirectory(const std::string &final_path, OutputFamily family,
                                   std::vector<std::string> input_files)
    : output_(final_path), family_(std::move(family)), input_files_(std::move(input_files)) {
    std::string pattern = family_.parent + "/.orvand-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw Failure{io_failed, "cannot create a temporary directory in " + family_.parent + ": " + error_text(errno)};
    dir_ = pattern;
}

StagingDirectory::~StagingDirectory() { remove(); }

void StagingDirectory::check_staged() const {
    const std::vector<std::string> staged = entries();
    std::string others;
    for (const std::string &e : staged)
        if (!family_.holds(e)) others += (others.empty() ? "" : ", ") + family_.path(e);
    if (!others.empty())
        throw Failure{io_failed, "writing " + output_ + " made " + others +
                                     " as well, which are not part of it (a format of one layer a file writes each "
                                     "further layer to a file of its own): nothing was written"};
    if (std::none_of(staged.begin(), staged.end(), [&](const std::string &e) { return same_name(e, family_.name); }))
        throw Failure{io_failed, "GDAL's driver wrote no " + output_ + ": nothing was written"};
    for (const std::string &e : staged) {
        const std::string p = dir_ + "/" + e;
        if (is_directory(p)) {
            // A dataset that is a directory of files (a Shapefile of several
            // layers): its files, then the directory itself.
            for (const std::string &inner : names_in(p)) sync_file(p + "/" + inner, output_);
        }
        sync_file(p, output_);
    }
}

void StagingDirectory::check_read_back(const std::string &driver, const std::vector<WrittenLayer> &layers) const {
    GDALDriver *d = GetGDALDriverManager()->GetDriverByName(driver.c_str());
    if (!d || (!d->pfnOpen && !d->pfnOpenWithDriverArg)) return;
    const char *const allowed[] = {driver.c_str(), nullptr};
    // GML's reader would save a .gfs of the schema beside the file.
    const char *const gml_options[] = {"WRITE_GFS=NO", nullptr};
    ReadBackMessages messages;
    std::vector<std::pair<std::string, std::uint64_t> > held;  // each layer read back, with its features
    {
        HandlerPushed pushed(messages);
        std::unique_ptr<GDALDataset, Closer> ds(GDALDataset::Open(path().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                                                  allowed, driver == "GML" ? gml_options : nullptr));
        if (!ds)
            throw Failure{io_failed, "cannot write " + output_ + ": GDAL cannot read back what it wrote" +
                                         (messages.failure.empty() ? std::string() : ": " + messages.failure)};
        for (OGRLayer *layer : ds->GetLayers()) {
            std::uint64_t n = 0;
            layer->ResetReading();
            while (std::unique_ptr<OGRFeature> f{layer->GetNextFeature()}) ++n;
            held.emplace_back(layer->GetName(), n);
        }
    }
    if (!messages.failure.empty())
        throw Failure{io_failed,
                      "cannot write " + output_ + ": GDAL cannot read back what it wrote: " + messages.failure};
    // DXF writes a multi-part feature as several entities.
    const bool at_least = driver == "DXF";
    auto short_of = [&](std::uint64_t read, std::uint64_t written) {
        return at_least ? read < written : read != written;
    };
    auto fail = [&](const std::string &what, std::uint64_t written, std::uint64_t read) {
        throw Failure{io_failed, "cannot write " + output_ + ": " + std::to_string(written) + " features written" +
                                     what + ", " + std::to_string(read) +
                                     " read back (a short write the driver did not report): nothing was written"};
    };
    auto find = [&](const std::string &name) -> const std::pair<std::string, std::uint64_t> * {
        for (const auto &h : held)
            if (h.first == name) return &h;
        return nullptr;
    };
    // Layer by layer where the names come back (a format that names its one
    // layer by its file does not: CSV, a Shapefile); else the whole.
    const bool by_name = std::all_of(layers.begin(), layers.end(),
                                     [&](const WrittenLayer &l) { return l.features == 0 || find(l.name); });
    if (by_name) {
        for (const WrittenLayer &l : layers) {
            const auto *h = find(l.name);
            const std::uint64_t read = h ? h->second : 0;
            if (short_of(read, l.features)) fail(" in the layer \"" + l.name + "\"", l.features, read);
        }
        return;
    }
    std::uint64_t written = 0, read = 0;
    for (const WrittenLayer &l : layers) written += l.features;
    for (const auto &h : held) read += h.second;
    if (short_of(read, written)) fail("", written, read);
}

void StagingDirectory::commit() {
    const SignalsHeld held;
    if (interrupted_by) throw Interrupted{interrupted_by};
    check_spares_inputs(family_, output_, input_files_);
    const std::vector<std::string> staged = entries();
    std::string main;
    for (const std::string &e : staged) {
        if (!family_.holds(e))
            throw Failure{io_failed, "writing " + output_ + " made " + family_.path(e) +
                                         " as well, which the output is not: nothing was written"};
        if (same_name(e, family_.name)) main = e;
        // A file does not replace a directory, nor a directory a file: seen
        // before anything moves.
        const std::string target = family_.path(e);
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode) != is_directory(dir_ + "/" + e))
            throw Failure{io_failed, "cannot replace " + target + " by a " +
                                         (S_ISDIR(st.st_mode) ? "file" : "directory") + ": nothing was written"};
    }
    if (main.empty()) throw Failure{io_failed, "GDAL's driver wrote no " + output_ + ": nothing was written"};
    auto move = [&](const std::string &e) {
        if (std::rename((dir_ + "/" + e).c_str(), family_.path(e).c_str()) != 0)
            throw Failure{io_failed,
                          "cannot rename " + dir_ + "/" + e + " to " + family_.path(e) + ": " + error_text(errno)};
    };
    // The sidecars first and the final name last: a reader that finds the
    // final name finds its sidecars with it.
    for (const std::string &e : staged)
        if (e != main) move(e);
    // The sidecars of an older output that this one has not: an old .prj
    // would declare another system, an old .qix index other positions.
    if (family_.sidecars && !is_directory(dir_ + "/" + main))
        for (const std::string &n : family_.names) {
            if (same_name(n, family_.name) ||
                std::any_of(staged.begin(), staged.end(), [&](const std::string &e) { return same_name(e, n); }))
                continue;
            struct stat st {};
            const std::string stale = family_.path(n);
            if (::lstat(stale.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(stale.c_str()) != 0)
                throw Failure{io_failed, "cannot remove the old " + stale + ": " + error_text(errno)};
        }
    move(main);
    // The renames themselves on the disk.
    const int fd = ::open(family_.parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
    remove();
}

std::vector<std::string> StagingDirectory::entries() const { return names_in(dir_); }

void StagingDirectory::remove() noexcept {
    if (dir_.empty()) return;
    // A dataset may be a directory of files (a Shapefile dataset of
    // several layers): one level down is all GDAL makes.
    for (const std::string &entry : entries()) {
        const std::string p = dir_ + "/" + entry;
        if (::unlink(p.c_str()) != 0) {
            for (const std::string &inner : names_in(p)) ::unlink((p + "/" + inner).c_str());
            ::rmdir(p.c_str());
        }
    }
    ::rmdir(dir_.c_str());
    dir_.clear();
}

volatile std::sig_atomic_t interrupted_by = 0;

namespace {

extern "C" void note_signal(int signal) { interrupted_by = signal; }

}  // namespace

SignalScope::SignalScope() {
    struct sigaction a {};
    a.sa_handler = note_signal;
    sigemptyset(&a.sa_mask);
    for (std::size_t i = 0; i < std::size(signals_); ++i) {
        ::sigaction(signals_[i], &a, &previous_[i]);
        // A signal ignored by whoever started the tool (SIGINT for a
        // background job) stays ignored.
        if (previous_[i].sa_handler == SIG_IGN) ::sigaction(signals_[i], &previous_[i], nullptr);
    }
}

SignalScope::~SignalScope() {
    for (std::size_t i = 0; i < std::size(signals_); ++i) ::sigaction(signals_[i], &previous_[i], nullptr);
}

}  // namespace orvand::cli
