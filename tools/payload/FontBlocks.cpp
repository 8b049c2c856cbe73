#include "tools/payload/FontBlocks.h"

#include "tools/payload/Dxt3.h"
#include "tools/payload/GlyphMap.h"

namespace vq {
namespace {

constexpr char kDejaVuSansBold[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr char kDejaVuSerifBold[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
constexpr char kMicroHei[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr char kZenHei[] = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
constexpr char kNotoSansCjkBold[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
constexpr char kSmileySans[] = "/usr/share/fonts/truetype/smiley-sans/SmileySans-Oblique.ttf";

}  // namespace

Typeface GridTypeface(PayloadId id) {
    switch (id) {
        // A rounded face: Zen Hei traced with a round-jointed stroke, so every corner and stroke
        // end is rounded.
        case PayloadId::FontsTxdLangmanYayuan: return {kZenHei, "WenQuanYi Zen Hei", 0, 0.035};
        // A heavy display face: the condensed display face Smiley Sans, emboldened heavily.
        case PayloadId::FontsTxdHuawenHupo: return {kSmileySans, "", 0.06, 0};
        // A bold geometric face: Noto Sans CJK SC Bold.
        case PayloadId::FontsTxdFangzhengZongyi: return {kNotoSansCjkBold, "Noto Sans CJK SC", 0, 0};
        // A clean sans, also at half scale for the standard-definition variant.
        default: return {kMicroHei, "WenQuanYi Micro Hei", 0, 0};
    }
}

Typeface LatinTypeface(int texture) { return {texture == 0 ? kDejaVuSansBold : kDejaVuSerifBold, "", 0, 0}; }

MaskTail VariantMaskTail() {
    MaskTail tail;
    tail.fill(0xCC);
    return tail;
}

std::string MakeFontBlock(const CatalogueEntry& entry, const std::vector<uint32_t>& glyphs, Bytes& out) {
    const int w = entry.texWidth, h = entry.texHeight;
    const bool stock = entry.id == PayloadId::StockFontsTxd;
    const int latinSide = stock ? w : h / 2;
    Bytes grid;
    if (!stock) {
        AlphaImage image(w, h);
        if (std::string e = DrawGlyphGrid(GridTypeface(entry.id), glyphs, w / kGridColumns, image); !e.empty()) return e;
        grid = CompressDxt3(image);
    }
    std::vector<TxdTexture> textures;
    for (int i = 0; i < kTxdTextureCount; ++i) {
        AlphaImage latin(latinSide, latinSide);
        if (std::string e = DrawLatinSheet(LatinTypeface(i), latinSide, latin); !e.empty()) return e;
        TxdTexture t;
        t.name = kTxdTextureNames[i];
        t.width = w;
        t.height = h;
        if (stock) {
            t.dxt3 = CompressDxt3(latin);
        } else {
            t.dxt3 = grid;
            PlaceDxt3(t.dxt3, w, CompressDxt3(latin), latinSide, latinSide);
        }
        textures.push_back(std::move(t));
    }
    out = WriteTxd(textures, stock ? MaskTail{} : VariantMaskTail());
    return {};
}

}  // namespace vq
