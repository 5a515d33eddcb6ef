#pragma once

#include <gtest/gtest.h>

#include <string>

namespace varmelik::test_support {

// Names each row of a parameterised test after its `name` field.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& row) const {
        return row.param.name;
    }
};

}  // namespace varmelik::test_support
