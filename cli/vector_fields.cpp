/*
 * Carries a layer's attributes into the output and keeps their text in the output's charset.
 * copy_fields builds the map from input to output field indexes. output_charset picks the charset;
 * charset_option turns it into the layer option that declares it, and TextCharsetCheck takes it to
 * test, and for CSV to recode, each feature's string fields before the feature is written.
 */
#include "cli/vector_fields.h"

#include "cli/io.h"
#include "cli/vector_messages.h"

#include <cpl_string.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cstddef>
#include <memory>
#include <utility>

namespace orvand::cli {

std::vector<int> copy_fields(const std::string &file, OGRLayer &in, OGRLayer &out, const OutputFormat &format) {
    OGRFeatureDefn &in_defn = *in.GetLayerDefn();
    std::vector<int> field_map(static_cast<std::size_t>(in_defn.GetFieldCount()), -1);
    for (int i = 0; i < in_defn.GetFieldCount(); ++i) {
        OGRFieldDefn *field = in_defn.GetFieldDefn(i);
        const int before = out.GetLayerDefn()->GetFieldCount();
        // Cleared per field so that the reason quoted below is the one this CreateField raised,
        // not one left from an earlier field.
        gdal_messages.reset();
        const OGRErr e = out.CreateField(field, TRUE);
        int index = -1;
        // A field that CreateField added is the last one, at the old count, even if the driver
        // gave it another name; when nothing was added, a field of the same name already in the
        // output takes the values; otherwise GetFieldIndex gives -1.
        if (e == OGRERR_NONE && out.GetLayerDefn()->GetFieldCount() > before)
            index = before;
        else
            index = out.GetLayerDefn()->GetFieldIndex(field->GetNameRef());
        if (index < 0)
            say("orvand: " + quoted_layer(file, in) + ": the field \"" + field->GetNameRef() + "\" cannot be kept in " +
                format.driver->GetDescription() + " and is left out" +
                (gdal_messages.failure.empty() ? "" : " (" + gdal_messages.failure + ")") + "\n");
        field_map[static_cast<std::size_t>(i)] = index;
    }
    return field_map;
}

// Formats that are always UTF-8 get "UTF-8" whatever was asked; otherwise --encoding wins over the
// input's charset, and any encoding other than cp1251 means UTF-8.
std::string output_charset(const Settings &s, const OutputFormat &format, const std::string &input_charset) {
    if (text_charset(format) == TextCharset::utf8) return "UTF-8";
    if (!s.encoding_given) return input_charset;
    return s.run.encoding == Encoding::cp1251 ? "CP1251" : "UTF-8";
}

std::string charset_option(const OutputFormat &format, const std::string &charset) {
    switch (text_charset(format)) {
        // GDAL 3.6 knows no MapInfo charset for UTF-8: UTF-8 text is
        // written under Charset "Neutral", as the bytes it is.
        case TextCharset::mapinfo:
            // EQUAL ignores case, so "utf-8" yields no option as well; "CP1251" yields
            // "ENCODING=CP1251".
            return charset.empty() || EQUAL(charset.c_str(), "UTF-8") ? "" : "ENCODING=" + charset;
        // A Shapefile whose input said nothing is written in UTF-8, and its
        // .cpg says so.
        case TextCharset::shapefile: return "ENCODING=" + (charset.empty() ? std::string("UTF-8") : charset);
        case TextCharset::utf8:
        case TextCharset::bytes: break;
    }
    return {};
}

// No check when the charset is UTF-8, since GDAL's text already is, or for CSV from an input that
// is not UTF-8, whose bytes go on as given; only CSV is recoded here.
TextCharsetCheck::TextCharsetCheck(const OutputFormat &format, std::string charset, bool input_utf8)
    : charset_(EQUAL(charset.c_str(), "UTF-8") || (!input_utf8 && text_charset(format) == TextCharset::bytes)
                   ? std::string()
                   : std::move(charset)),
      recode_(text_charset(format) == TextCharset::bytes) {}

std::string TextCharsetCheck::apply(OGRFeature &feature) const {
    if (charset_.empty()) return {};
    for (int i = 0; i < feature.GetFieldCount(); ++i) {
        if (feature.GetFieldDefnRef(i)->GetType() != OFTString || !feature.IsFieldSetAndNotNull(i)) continue;
        const char *text = feature.GetFieldAsString(i);
        const std::string field = feature.GetFieldDefnRef(i)->GetNameRef();
        // Tested before recoding, since CPLRecode expects UTF-8 input.
        if (!CPLIsUTF8(text, -1))
            return "its attribute \"" + field + "\" is not UTF-8 text, and the input does not say its charset";
        Quiet quiet;  // iconv's warning of a lost character: the reason below names the field
        const std::unique_ptr<char, decltype(&CPLFree)> coded(CPLRecode(text, CPL_ENC_UTF8, charset_.c_str()),
                                                              &CPLFree);
        const std::unique_ptr<char, decltype(&CPLFree)> back(CPLRecode(coded.get(), charset_.c_str(), CPL_ENC_UTF8),
                                                             &CPLFree);
        // A character the charset lacks does not survive the trip to it and back, so the text
        // differs from the original.
        if (std::string(back.get()) != text)
            return "its attribute \"" + field + "\" has characters that " + charset_ + " cannot hold";
        // MapInfo and Shapefile fields stay UTF-8 here, because GDAL recodes them through the
        // ENCODING option.
        if (recode_) feature.SetField(i, coded.get());
    }
    return {};
}

}  // namespace orvand::cli
