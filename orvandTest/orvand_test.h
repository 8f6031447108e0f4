// orvandTest: prints the Gauss-Kruger coordinates of a point given on the
// command line, computed by orvand.so.
#pragma once

#include "application.h"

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
    double ReadDegrees(char letter, const char *long_name, const char *what) const;

    std::string decimal_separator_;
};

}  // namespace orvand::cli
