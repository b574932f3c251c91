// The shared library as the program loads it: exactly the 31 exports, and a
// burst processed through symbols looked up at run time.
#include "tidemathix64.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The test compares the symbol table with this set in both directions, so a new export fails until
// it is listed here and the count of 31 below is raised.
const std::set<std::string> kExports = {
    "QMSetInstrumentConfig",   "QMSetProcPar",
    "QMSetWaveHeader",         "QMSetWaveSample",
    "QMSetWaveSampleSUV",      "QMPreProcess",
    "QMPreProcessSUV",         "QMProcess",
    "QMProcessReturnInt",      "QMGetWavePar",
    "QMGetWaveSpectrum",       "QMGetBandEst",
    "QMGetMeanBurstCurrent",   "QMGetScaledEnergySpecAllType",
    "QMGetScaledEnergySpec",   "QMGetFullWaveDirSpectrum",
    "QMGetFullDirSpectraWithEnergy", "QMSetSpectraUsed",
    "QMSetFourierCoefficientSpectra", "QMGetDirectionalSpectrum",
    "QMGetTidemathixVer",      "QMSetInstrumentConfigLV",
    "QMSetProcParLV",          "QMSetWaveHeaderLV",
    "QMSetWaveSampleLV",       "QMPreProcessLV",
    "QMProcessReturnIntLV",    "QMGetWaveParLV",
    "QMGetWaveSpectrumLV",     "QMGetBandEstLV",
    "QMGetMeanBurstCurrentLV",
};

// Names of the defined global and weak symbols of the dynamic symbol table of
// an ELF64 little-endian shared object.
std::set<std::string> DefinedDynamicSymbols(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector and then an empty set of names, which
    // fails the comparison with kExports.
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    if (file.size() < sizeof(Elf64_Ehdr))
        return names;
    Elf64_Ehdr eh;
    // Records are copied out of the buffer, here and below, because a file offset need not be
    // aligned for the structure found there.
    std::memcpy(&eh, file.data(), sizeof eh);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    auto section = [&](std::size_t i) {
        // A section header outside the file comes back zeroed. Its type is then SHT_NULL, so the
        // loop below passes over it.
        Elf64_Shdr sh{};
        const std::size_t off = eh.e_shoff + i * eh.e_shentsize;
        if (off + sizeof sh <= file.size())
            std::memcpy(&sh, file.data() + off, sizeof sh);
        return sh;
    };
    for (std::size_t i = 0; i < eh.e_shnum; ++i) {
        const Elf64_Shdr sh = section(i);
        if (sh.sh_type != SHT_DYNSYM || sh.sh_entsize != sizeof(Elf64_Sym))
            continue;
        // For a symbol table sh_link is the index of the section that holds its names; st_name
        // counts bytes from the start of that section.
        const Elf64_Shdr strtab = section(sh.sh_link);
        for (std::size_t k = 0; k < sh.sh_size / sizeof(Elf64_Sym); ++k) {
            Elf64_Sym sym;
            const std::size_t off = sh.sh_offset + k * sizeof sym;
            if (off + sizeof sym > file.size())
                break;
            std::memcpy(&sym, file.data() + off, sizeof sym);
            const int bind = ELF64_ST_BIND(sym.st_info);
            // Undefined entries are what the library imports from others, such as the C runtime.
            // Local symbols cannot be looked up from outside, so neither belongs to the interface.
            if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK))
                continue;
            const std::size_t nameOff = strtab.sh_offset + sym.st_name;
            if (nameOff < file.size())
                names.insert(std::string(file.data() + nameOff));
        }
    }
    return names;
}

class SharedLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves the library's own imports at once, so a missing dependency shows up
        // here and not in the middle of a test. RTLD_LOCAL keeps its symbols out of the global
        // scope, which leaves dlsym on this handle as the way to them.
        handle_ = dlopen(TIDEMATHIX64_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }
    void TearDown() override
    {
        // TearDown also runs when the assertion in SetUp has failed, and then there is no handle
        // to close.
        if (handle_ != nullptr)
            dlclose(handle_);
    }
    template <typename F>
    F* Get(const char* name)
    {
        // F is a function type written out by the caller. Nothing checks it against the library,
        // so it must match the declaration in the header; an unknown name gives a null pointer.
        return reinterpret_cast<F*>(dlsym(handle_, name));
    }
    void* handle_ = nullptr;
};

TEST_F(SharedLibrary, ResolvesEveryExport)
{
    for (const std::string& name : kExports)
        EXPECT_NE(dlsym(handle_, name.c_str()), nullptr) << name;
}

TEST_F(SharedLibrary, ExportsExactlyTheInterface)
{
    const std::set<std::string> defined = DefinedDynamicSymbols(TIDEMATHIX64_PATH);
    EXPECT_EQ(defined, kExports);
    EXPECT_EQ(defined.size(), 31u);
    // The mangled name of tmx::gState: the internal state must not be reachable through the
    // dynamic symbol table.
    EXPECT_EQ(dlsym(handle_, "_ZN3tmx6gStateE"), nullptr);
}

TEST_F(SharedLibrary, ProcessesABurstThroughLookedUpSymbols)
{
    auto setConfig = Get<int32_t(const WaveInstrumentConfig*)>("QMSetInstrumentConfig");
    auto setPar = Get<int32_t(WaveProcPar*)>("QMSetProcPar");
    auto setHeader = Get<int32_t(WaveHeader*)>("QMSetWaveHeader");
    auto setSample = Get<int32_t(WaveSample*)>("QMSetWaveSample");
    auto preProcess = Get<int32_t(int32_t, WavePreProcessData*)>("QMPreProcess");
    auto process = Get<uint8_t()>("QMProcess");
    auto getPar = Get<int32_t(WavePar*)>("QMGetWavePar");
    auto getVer = Get<int32_t(char*, int16_t)>("QMGetTidemathixVer");
    // An assertion, because a call through a null pointer would end the whole test program.
    ASSERT_TRUE(setConfig && setPar && setHeader && setSample && preProcess && process && getPar && getVer);

    char version[8] = {};
    getVer(version, 8);
    EXPECT_STREQ(version, "3.38");

    WaveInstrumentConfig config{};
    config.pingCount = 1000000;
    config.rateCode = 1;
    config.acousticFrequency = 600000.0f;
    config.familyCode = 3;
    const int16_t geometry[9] = {6461, -3231, -3231, 0, 5596, -5596, 1506, 1506, 1506};
    std::copy(std::begin(geometry), std::end(geometry), config.beamGeometry);
    config.cellWord = 100;
    // The calls follow the order the library expects: instrument, parameters, header, samples,
    // pre-processing, processing, results. The frequency limits depend on the instrument's rate,
    // and the header starts a new burst.
    setConfig(&config);
    WaveProcPar par{};
    par.method = WaveMethodPUV;
    par.startFrequency = 0.02f;
    par.endFrequency = 0.49f;
    par.frequencyStep = 0.01f;
    par.smoothingBins = par.smoothingBinsAst = 64;
    par.beamsIncluded = 7;
    par.directionCount = 90;
    par.mountingHeight = 0.5f;
    setPar(&par);
    WaveHeader header{};
    header.sampleCount = 512;
    header.cellPositionRaw = 350;
    header.cellSizeRaw = 3213;
    setHeader(&header);
    // A swell of 0.5 m amplitude and 12.8 s period in 10 m of water, east
    // velocity only: waves travelling east.
    for (int n = 0; n < 512; ++n) {
        WaveSample s{};
        s.valid = 1;
        // 40 whole cycles in 512 samples, so at one sample per second the period is 512 / 40 =
        // 12.8 s and the wave falls on a single line of the Fourier transform, without leakage.
        const double phase = 2.0 * 3.141592653589793 * 40.0 * n / 512.0;
        s.pressure = static_cast<float>(10.0 + 0.4 * std::cos(phase));
        s.velocity[0] = static_cast<float>(0.3 * std::cos(phase));
        s.amplitude[0] = s.amplitude[1] = s.amplitude[2] = 100;
        setSample(&s);
    }
    std::vector<WavePreProcessData> pre(1);
    preProcess(0, pre.data());
    EXPECT_EQ(pre[0].done, 1);
    EXPECT_EQ(process(), 1);
    WavePar result{};
    getPar(&result);
    // Tests the one flag and not the whole code, since a processed burst may carry other flags.
    EXPECT_EQ(result.errorCode & WaveErrNotProcessed, 0);
    EXPECT_GT(result.Hm0, 0.0f);
}

} // namespace
