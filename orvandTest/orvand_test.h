// orvandTest: prints the Gauss-Kruger coordinates of a point given on the
// command line, computed by orvand.so.
#pragma once

#include "orvand.h"
#include "orvandTest/application.h"

#include <string>

namespace orvand::cli {

class TOrvandTest : public CustomApplication {
public:
    TOrvandTest(int argc, char **argv, std::string decimal_separator);
    ~TOrvandTest() override = default;

    virtual void WriteHelp() const;

protected:
    void DoRun() override;

private:
    // The value in the library's own FLOAT, so that an x87 extended build
    // computes with the degrees as typed rather than rounded to binary64.
    FLOAT ReadDegrees(char letter, const char *long_name, const char *what) const;

    std::string decimal_separator_;
};

}  // namespace orvand::cli
