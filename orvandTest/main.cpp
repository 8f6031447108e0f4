#include "orvandTest/orvand_test.h"
#include "text/float_text.h"

#include <clocale>

int main(int argc, char **argv) {
    // Numbers are read and written with the decimal separator of the user's
    // locale settings.
    std::setlocale(LC_ALL, "");
    orvand::cli::TOrvandTest application(argc, argv, orvand::text::c_locale_decimal_separator());
    application.SetTitle("Orvand Test");
    return application.Run();
}
