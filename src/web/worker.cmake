# Writes the site's service worker: its cache named after the content of every file it keeps,
# and those files listed.
#   cmake -DSITE=dir -DFILES=a,b,... -DSOURCE=sw.js -DOUTPUT=site/sw.js -P worker.cmake
cmake_minimum_required(VERSION 3.20)
string(REPLACE "," ";" files "${FILES}")
list(SORT files)
set(content "")
set(names "")
foreach(file IN LISTS files)
    file(SHA256 "${SITE}/${file}" digest)
    string(APPEND content "${digest} ${file}\n")
    list(APPEND names "'${file}'")
endforeach()
string(SHA256 digest "${content}")
string(SUBSTRING "${digest}" 0 16 digest)
list(JOIN names ", " names)

file(READ "${SOURCE}" text)
string(REPLACE "@CACHE@" "potemu-${digest}" text "${text}")
string(REPLACE "@FILES@" "${names}" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
