# varmelik_add_test(<name> SOURCES <files...> LIBRARIES <targets...> [GUI])
# Builds one test executable and registers it. GUI tests run on Qt's offscreen platform. Tests
# make their databases in fresh temporary folders, never in the working folder, so they can
# run in parallel. GoogleTest cases are labelled "catalogue", Qt test programs "qt".
function(varmelik_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "GUI;GTEST" "" "SOURCES;LIBRARIES")
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
    set(environment "")
    if(arg_GUI)
        list(APPEND environment QT_QPA_PLATFORM=offscreen)
    endif()
    if(arg_GTEST)
        include(GoogleTest)
        # A timeout turns a hang (a blocking open, say) into a failure.
        gtest_discover_tests(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 120
                                                LABELS catalogue DISCOVERY_TIMEOUT 60)
    else()
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300
                                                LABELS qt)
    endif()
endfunction()
