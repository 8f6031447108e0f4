#include "cli/vector_fields.h"

#include "cli/io.h"
#include "cli/vector_messages.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cstddef>

namespace orvand::cli {

std::vector<int> copy_fields(const std::string &file, OGRLayer &in, OGRLayer &out, const OutputFormat &format) {
    OGRFeatureDefn &in_defn = *in.GetLayerDefn();
    std::vector<int> field_map(static_cast<std::size_t>(in_defn.GetFieldCount()), -1);
    for (int i = 0; i < in_defn.GetFieldCount(); ++i) {
        OGRFieldDefn *field = in_defn.GetFieldDefn(i);
        const int before = out.GetLayerDefn()->GetFieldCount();
        gdal_messages.reset();
        const OGRErr e = out.CreateField(field, TRUE);
        int index = -1;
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

}  // namespace orvand::cli
