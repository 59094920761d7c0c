# Copies a text file with Windows line ends (CR LF), whatever its own are.
#   cmake -DSOURCE=FILE -DTARGET=FILE -P crlf_copy.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${SOURCE} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TARGET} "${text}")
