// Artwork generator, run at build time:
//   artgen --assets <dir> --out <dir>
// Renders the drawings in <assets>/art/*.svg with rsvg-convert and writes
//   <Name>.bmp for each picture of assets/Pictures.def, at its size: complete uncompressed 24-bit
//   bottom-up bitmap files;
//   DEFAULT_ICON.ico: eight images, 16 x 16 at 4 bits, 32 x 32 and 16 x 16 at 8 bits, 256 x 256 at
//   32 bits as PNG, and 48, 32, 24 and 16 at 32 bits.
// Every rendering starts at once in its own rsvg-convert process; the results are read in turn.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/OutputFile.h"
#include "tools/art/ArtFormats.h"

namespace {

using vq::art::Image;

// One rsvg-convert process writing a PNG to its standard output.
class Rendering {
public:
    Rendering(const std::string& svg, int w, int h) : w_(w), h_(h) {
        const std::string command = "rsvg-convert --format=png --width=" + std::to_string(w) +
                                    " --height=" + std::to_string(h) + " '" + svg + "'";
        pipe_ = popen(command.c_str(), "r");
        source_ = svg;
    }
    ~Rendering() {
        if (pipe_) pclose(pipe_);
    }
    Rendering(const Rendering&) = delete;
    Rendering& operator=(const Rendering&) = delete;

    // Reads the whole PNG; false (with a message) when rsvg-convert failed or the size is wrong.
    bool Read(std::vector<uint8_t>& png, Image& image) {
        if (!pipe_) return Fail("cannot start rsvg-convert");
        uint8_t buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe_)) > 0) png.insert(png.end(), buffer, buffer + n);
        const int status = pclose(pipe_);
        pipe_ = nullptr;
        if (status != 0 || png.empty()) return Fail("rsvg-convert failed");
        if (!DecodePng(png, image)) return Fail("cannot decode the rendering");
        if (image.width != w_ || image.height != h_) return Fail("rendering has the wrong size");
        return true;
    }

private:
    bool Fail(const char* why) {
        std::fprintf(stderr, "artgen: %s: %s\n", source_.c_str(), why);
        return false;
    }

    static bool DecodePng(const std::vector<uint8_t>& png, Image& image) {
        png_image p;
        std::memset(&p, 0, sizeof p);
        p.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&p, png.data(), png.size())) return false;
        p.format = PNG_FORMAT_RGBA;
        image.width = static_cast<int>(p.width);
        image.height = static_cast<int>(p.height);
        image.rgba.assign(PNG_IMAGE_SIZE(p), 0);
        if (!png_image_finish_read(&p, nullptr, image.rgba.data(), 0, nullptr)) {
            png_image_free(&p);
            return false;
        }
        return true;
    }

    FILE* pipe_ = nullptr;
    std::string source_;
    int w_, h_;
};

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string error = vq::WriteOutputFile(path, bytes.data(), bytes.size());
    if (!error.empty()) std::fprintf(stderr, "artgen: %s\n", error.c_str());
    return error.empty();
}

struct PictureJob {
    const char* name;
    int width, height;
};

constexpr PictureJob kPictures[] = {
#define VQ_PICTURE(name, width, height) {#name, width, height},
#include "assets/Pictures.def"
#undef VQ_PICTURE
};
constexpr int kIconRenderings[] = {256, 48, 32, 24, 16};

}  // namespace

int Run(int argc, char** argv) {
    std::string assets, out;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--assets") == 0) assets = argv[i + 1];
        if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    }
    if (assets.empty() || out.empty()) {
        std::fprintf(stderr, "usage: artgen --assets <dir> --out <dir>\n");
        return 2;
    }
    const std::string art = assets + "/art/";

    std::vector<std::unique_ptr<Rendering>> pictures, icons;
    for (const PictureJob& job : kPictures)
        pictures.push_back(std::make_unique<Rendering>(art + job.name + ".svg", job.width, job.height));
    for (int size : kIconRenderings)
        icons.push_back(std::make_unique<Rendering>(art + "DEFAULT_ICON.svg", size, size));

    bool ok = true;
    for (size_t i = 0; i < pictures.size(); ++i) {
        std::vector<uint8_t> png;
        Image image;
        ok = pictures[i]->Read(png, image) &&
             Write(out + "/" + kPictures[i].name + ".bmp", vq::art::Bitmap24(image)) && ok;
    }
    std::vector<uint8_t> png256;
    Image i256, i48, i32, i24, i16;
    Image* targets[] = {&i256, &i48, &i32, &i24, &i16};
    for (size_t i = 0; i < icons.size(); ++i) {
        std::vector<uint8_t> png;
        ok = icons[i]->Read(png, *targets[i]) && ok;
        if (i == 0) png256 = png;
    }
    if (!ok) return 1;
    using vq::art::IconImage;
    const std::vector<IconImage> images = {
        IconImage::Indexed(i16, 4), IconImage::Indexed(i32, 8), IconImage::Indexed(i16, 8),
        IconImage::Png(i256, png256), IconImage::TrueColour(i48), IconImage::TrueColour(i32),
        IconImage::TrueColour(i24), IconImage::TrueColour(i16),
    };
    return Write(out + "/DEFAULT_ICON.ico", vq::art::IconFile(images)) ? 0 : 1;
}

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::length_error& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
}
