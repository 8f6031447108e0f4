// Preloaded into the tool by test_vector_publish: GDALClose as GDAL has it,
// then SIGTERM raised once, right after the first dataset of a staging
// directory is closed. That is the moment a large output spends closing and
// committing, after the last per-feature check: the late signal made exact.
#include <gdal.h>

#include <dlfcn.h>

#include <csignal>
#include <cstring>

extern "C" void CPL_STDCALL GDALClose(GDALDatasetH dataset) {
    using Close = void(CPL_STDCALL *)(GDALDatasetH);
    static const auto real = reinterpret_cast<Close>(::dlsym(RTLD_NEXT, "GDALClose"));
    static bool raised = false;
    // The name is gone with the dataset: read it first.
    const char *name = dataset ? GDALGetDescription(dataset) : nullptr;
    const bool staged = name && std::strstr(name, "/.orvand-") != nullptr;
    real(dataset);
    if (staged && !raised) {
        raised = true;
        std::raise(SIGTERM);
    }
}
