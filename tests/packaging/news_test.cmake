# What NEWS.md turns into: run with cmake -DSCRATCH=folder -P news_test.cmake.
# A NEWS.md of two releases gives the Debian changelog and AppStream releases written out
# below; each broken NEWS.md stops the configure with its own message.

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/News.cmake)
file(MAKE_DIRECTORY ${SCRATCH})

function(expect what got wanted)
    if(NOT got STREQUAL wanted)
        message(SEND_ERROR "${what}:\n--- got\n${got}\n--- wanted\n${wanted}")
    endif()
endfunction()

# --- two releases: the weekday across a leap day, a semicolon, markup, a further line
file(WRITE ${SCRATCH}/NEWS.md [[
# News

Text above the first release is the file's own.

## 1.2.0 (2028-02-29)

- Boiling takes longer; stirring is quicker.
- Pictures with <masks> & gaps are refused,
  as Windows refuses them.

## 1.1.9 (2000-01-01)

- First.
]])
set(PROJECT_VERSION 1.2.0)
potemu_read_news(${SCRATCH}/NEWS.md)
expect("the newest year" "${POTEMU_RELEASE_YEAR}" 2028)
potemu_debian_changelog(potemu "A B <a@b.example>" 1~deb13u1 trixie changelog)
expect("the Debian changelog" "${changelog}" [[
potemu (1.2.0-1~deb13u1) trixie; urgency=medium

  * Boiling takes longer; stirring is quicker.
  * Pictures with <masks> & gaps are refused,
    as Windows refuses them.

 -- A B <a@b.example>  Tue, 29 Feb 2028 12:00:00 +0000

potemu (1.1.9-1~deb13u1) trixie; urgency=medium

  * First.

 -- A B <a@b.example>  Sat, 01 Jan 2000 12:00:00 +0000
]])
potemu_appstream_releases(releases)
expect("the AppStream releases" "${releases}" [[
<release version="1.2.0" date="2028-02-29">
      <description>
        <ul>
          <li>Boiling takes longer; stirring is quicker.</li>
          <li>Pictures with &lt;masks&gt; &amp; gaps are refused, as Windows refuses them.</li>
        </ul>
      </description>
    </release>
    <release version="1.1.9" date="2000-01-01">
      <description>
        <ul>
          <li>First.</li>
        </ul>
      </description>
    </release>]])

# --- the day of the week, against date(1), on both sides of March
foreach(date 1999-12-31 2024-02-29 2024-03-01 2026-12-16 2100-02-28 2100-03-01)
    news_weekday(${date} weekday)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -d ${date} +%a
                    OUTPUT_VARIABLE wanted OUTPUT_STRIP_TRAILING_WHITESPACE)
    expect("the weekday of ${date}" "${weekday}" "${wanted}")
endforeach()

# --- broken files, each in a configure of its own: its text, the version in project(),
# and the message wanted
set(cases
    "## 0.2.0 (2027-01-01)\n\n- New.\n" 0.3.0 "begins with release 0.2.0, but project.. says 0.3.0"
    "## 0.1.0 (2026-01-01)\n\n- Old.\n\n## 0.2.0 (2027-01-01)\n\n- New.\n" 0.1.0
        "0.2.0 comes after 0.1.0"
    "## 0.2.0 (2027-01-01)\n\nThe release of the year.\n" 0.2.0 "NEWS.md:3: neither"
    "## 0.2.0 (2027-01-01)\n\n" 0.2.0 "release 0.2.0 says nothing"
    "## 0.2.0 (1 Jan 2027)\n\n- New.\n" 0.2.0 "has no release"
)
set(n 0)
while(cases)
    list(POP_FRONT cases text version wanted)
    math(EXPR n "${n} + 1")
    file(MAKE_DIRECTORY ${SCRATCH}/broken${n})
    string(REPLACE "\\n" "\n" text "${text}")
    file(WRITE ${SCRATCH}/broken${n}/NEWS.md "${text}")
    file(WRITE ${SCRATCH}/broken${n}/read.cmake
         "include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/News.cmake)\n"
         "set(PROJECT_VERSION ${version})\n"
         "potemu_read_news(${SCRATCH}/broken${n}/NEWS.md)\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -P ${SCRATCH}/broken${n}/read.cmake
                    RESULT_VARIABLE result ERROR_VARIABLE error)
    string(REGEX REPLACE "[ \n]+" " " error "${error}")
    if(result EQUAL 0 OR NOT error MATCHES "${wanted}")
        message(SEND_ERROR "broken NEWS.md ${n} (wanted \"${wanted}\"): exit ${result}: ${error}")
    endif()
endwhile()
