# Makes a test's home afresh (cmake/VarmelikTest.cmake):
#   cmake -Dhome=FOLDER -Dfolders="FOLDER/.config;..." -P fresh-test-home.cmake
file(REMOVE_RECURSE ${home})
file(MAKE_DIRECTORY ${home} ${folders})
