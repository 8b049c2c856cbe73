// Interim artwork generator: plain gradient pictures of the right sizes and a one-image icon.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) { b.push_back(v & 0xFF); b.push_back((v >> 8) & 0xFF); }
void Put32(std::vector<uint8_t>& b, uint32_t v) { Put16(b, v & 0xFFFF); Put16(b, v >> 16); }

std::vector<uint8_t> Bitmap(int w, int h, uint8_t r, uint8_t g, uint8_t bl) {
    std::vector<uint8_t> b;
    b.push_back('B'); b.push_back('M');
    Put32(b, 54 + w * h * 3); Put32(b, 0); Put32(b, 54);
    Put32(b, 40); Put32(b, w); Put32(b, h); Put16(b, 1); Put16(b, 24); Put32(b, 0);
    Put32(b, w * h * 3); Put32(b, 2835); Put32(b, 2835); Put32(b, 0); Put32(b, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            b.push_back(static_cast<uint8_t>(bl * y / h));
            b.push_back(static_cast<uint8_t>(g * x / w));
            b.push_back(r);
        }
    return b;
}

std::vector<uint8_t> Icon() {
    const int s = 32;
    std::vector<uint8_t> img;
    Put32(img, 40); Put32(img, s); Put32(img, s * 2); Put16(img, 1); Put16(img, 32); Put32(img, 0);
    Put32(img, 0); Put32(img, 0); Put32(img, 0); Put32(img, 0); Put32(img, 0);
    for (int i = 0; i < s * s; ++i) { img.push_back(40); img.push_back(160); img.push_back(40); img.push_back(255); }
    for (int i = 0; i < s * s / 8; ++i) img.push_back(0);
    std::vector<uint8_t> b;
    Put16(b, 0); Put16(b, 1); Put16(b, 1);
    b.push_back(s); b.push_back(s); b.push_back(0); b.push_back(0);
    Put16(b, 1); Put16(b, 32); Put32(b, img.size()); Put32(b, 6 + 16);
    b.insert(b.end(), img.begin(), img.end());
    return b;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    if (out.empty()) return 2;
    bool ok = Write(out + "/MainBackdrop.bmp", Bitmap(512, 512, 200, 160, 90)) &&
              Write(out + "/LicenceBackdrop.bmp", Bitmap(512, 512, 150, 220, 230)) &&
              Write(out + "/FontBackdrop.bmp", Bitmap(512, 512, 240, 220, 60)) &&
              Write(out + "/AboutBackdrop.bmp", Bitmap(512, 512, 150, 170, 150)) &&
              Write(out + "/FontPreviewPicture.bmp", Bitmap(1024, 396, 30, 30, 30)) &&
              Write(out + "/DEFAULT_ICON.ico", Icon());
    return ok ? 0 : 1;
}
