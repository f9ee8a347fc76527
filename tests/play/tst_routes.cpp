// The table of routes played on the middle end, row by row, with every check a row asks for:
// the counters and the reads of picture files included, which no window shows. A box holds
// its handler until the route's ok closes it, as a modal box does, and the presses of NxK
// after the first arrive while the first one's handler still runs.
#include "FakeFrontEnd.h"
#include "MiddleEnd.h"
#include "TestData.h"

#include <doctest/doctest.h>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testdata::Row;

// An empty text gives no parts, and a separator at the very end adds none, but two separators in a
// row give an empty part between them. "2x28" split at 'x' gives "2" and "28".
std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

// Numbers under ten get a leading zero: 2 gives files/potemu02.bmp and 12 gives
// files/potemu12.bmp. The same name serves to mark files missing, to answer reads and to look for
// a file in an error box.
std::string pictureFile(int number)
{
    return std::string("files/potemu") + (number < 10 ? "0" : "") + std::to_string(number) + ".bmp";
}

// The members stand in the order of the columns, because Tables fills them by position. In route,
// buttons, box and also, "-" stands for none. In line and picture, "|" separates alternatives and
// "~" means whatever showed before the last input.
struct Route {
    std::string name, route, line, buttons, picture, box, also;
};

// A column moved here must move in Route as well, or values land in the wrong members.
const Row RouteColumns = {"name", "route", "line", "buttons", "picture", "box", "also"};

// What the tables under tests/data say, read once.
struct Tables {
    // A name can have several texts. The line check accepts any of them, while captions and boxes
    // are held to the first.
    std::map<std::string, std::vector<std::string>> texts;
    std::map<std::string, std::vector<int>> layout;
    // The keys are picture numbers. RouteWindow recognises a shown picture by its colour alone, so
    // each picture needs a colour of its own.
    std::map<int, bitmaps::Rgb> colours;
    std::vector<Route> routes;
    std::vector<std::uint32_t> seeds;

    Tables()
    {
        const std::string dir = TEST_DATA_DIR;
        texts = testdata::texts(dir + "/texts.tsv");
        for (const Row &row : testdata::keyed(
                 testdata::rows(dir + "/layout.tsv", {"name", "numbers"}), "layout.tsv")) {
            for (const std::string &number : split(row[1], ' '))
                layout[row[0]].push_back(std::stoi(number));
        }
        for (const Row &row : testdata::keyed(
                 testdata::rows(dir + "/colours.tsv", {"picture", "rgb"}), "colours.tsv")) {
            const std::vector<std::string> rgb = split(row[1], ' ');
            // at() throws if a row has fewer than three numbers, where [] would read past the end.
            colours[std::stoi(row[0])] = {static_cast<std::uint8_t>(std::stoi(rgb.at(0))),
                                          static_cast<std::uint8_t>(std::stoi(rgb.at(1))),
                                          static_cast<std::uint8_t>(std::stoi(rgb.at(2)))};
        }
        for (const Row &row :
             testdata::keyed(testdata::rows(dir + "/routes.tsv", RouteColumns), "routes.tsv"))
            routes.push_back({row[0], row[1], row[2], row[3], row[4], row[5], row[6]});
        // Each seeding of the game's stream that the draws table holds: a row holds whatever
        // the draws, so it holds under each of them.
        std::set<std::uint32_t> seen;
        for (const Row &row :
             testdata::rows(dir + "/draws.tsv", {"stream", "seed", "bound", "draws"})) {
            const auto seed = static_cast<std::uint32_t>(std::stoul(row[1]));
            // The stream is tested first, so seeds of other streams never enter the set. Several
            // game rows with one seed but different bounds add that seed once, in the table's
            // order.
            if (row[0] == "game" && seen.insert(seed).second)
                seeds.push_back(seed);
        }
    }

    // The reference points into routes, which stays unchanged once the constructor is done. An
    // unknown name throws, so a misspelt from: step can't pass for an empty route.
    const Route &route(const std::string &name) const
    {
        for (const Route &route : routes) {
            if (route.name == name)
                return route;
        }
        throw std::runtime_error("routes.tsv has no row " + name);
    }
    // When a check asks for an unknown name, the exception is caught in RoutePlay and its message
    // becomes a fault of the row.
    const std::vector<std::string> &text(const std::string &name) const
    {
        const auto found = texts.find(name);
        if (found == texts.end())
            throw std::runtime_error("texts.tsv has no text " + name);
        return found->second;
    }
    // The steps of a route, each from:NAME replaced by that row's steps.
    std::vector<std::string> steps(const Route &route, std::vector<std::string> seen = {}) const
    {
        // seen is passed by value and so holds only the rows that enclose this one. A row may be
        // used twice side by side; only one that contains itself, directly or through others, is
        // refused.
        for (const std::string &name : seen) {
            if (name == route.name)
                throw std::runtime_error("routes.tsv goes round in a circle at " + name);
        }
        seen.push_back(route.name);
        std::vector<std::string> found;
        // A bare "-" is a route without steps, which checks the start state, and must not be taken
        // for a step of that name.
        for (const std::string &step :
             route.route == "-" ? std::vector<std::string>{} : split(route.route, ' ')) {
            if (step.rfind("from:", 0) == 0) {
                // The inner steps are spliced in place: "from:meeting 2x28 2" becomes the steps of
                // meeting, then 2x28, then 2.
                for (const std::string &inner : steps(this->route(step.substr(5)), seen))
                    found.push_back(inner);
            } else {
                found.push_back(step);
            }
        }
        return found;
    }
};

// The tables are read at the first call, so anything thrown while reading them surfaces in the
// test that asked, not before main.
const Tables &tables()
{
    static const Tables read;
    return read;
}

struct Box {
    BoxKind kind;
    std::string title, text;
};

// The table writes the credits' breaks as carriage returns; the seam hands them down as "\n".
std::string withLineFeeds(std::string text)
{
    for (char &c : text) {
        if (c == '\r')
            c = '\n';
    }
    return text;
}

// The window as a player would see it, kept from what the middle end asks of it: made
// blank, so that FormCreate gives it the start state. A box stays open, and its handler
// waits, for as long as `whileBoxOpen` runs.
class RouteWindow : public FakeFrontEnd {
public:
    std::string line;
    // Captions and shown are indexed by the Button value, which must therefore stay within 0 to 2.
    std::array<std::string, 3> captions;
    std::array<bool, 3> shown{};
    // Holds 0 until a picture is first shown. After that it is a number from the colours table, or
    // -1 if the shown picture matches none.
    int picture = 0; // none
    std::optional<Box> box;
    bool closed = false;
    // Only ever appended to. Before remembers the length, and whatever lies beyond it belongs to
    // the last input.
    std::vector<std::string> reads;
    // The picture's moves and the pauses: "24 02" for picture 02's left edge at 24,
    // "pause 40".
    std::vector<std::string> motions;
    // Still empty while FormCreate runs, so a box opened there would close at once.
    std::function<void()> whileBoxOpen;

    void ShowLine(const std::string &text) override
    {
        FakeFrontEnd::ShowLine(text);
        line = text;
    }
    void SetButtonCaption(Button button, const std::string &text) override
    {
        FakeFrontEnd::SetButtonCaption(button, text);
        captions[static_cast<std::size_t>(button)] = text;
    }
    void ShowButton(Button button) override
    {
        FakeFrontEnd::ShowButton(button);
        shown[static_cast<std::size_t>(button)] = true;
    }
    void HideButton(Button button) override
    {
        FakeFrontEnd::HideButton(button);
        shown[static_cast<std::size_t>(button)] = false;
    }
    void MovePicture(int left) override
    {
        FakeFrontEnd::MovePicture(left);
        motions.push_back(std::to_string(left) + " " + std::to_string(picture));
    }
    void Pause(int milliseconds) override
    {
        FakeFrontEnd::Pause(milliseconds);
        motions.push_back("pause " + std::to_string(milliseconds));
    }
    void CloseWindow() override
    {
        FakeFrontEnd::CloseWindow();
        closed = true;
    }
    // Each picture file is one solid colour, by which the shown picture is told.
    std::vector<std::uint8_t> readPicture(const std::string &fileName,
                                          std::int64_t maxBytes) override
    {
        // Recorded before the base call, so a read that fails there still counts as a read.
        reads.push_back(fileName);
        FakeFrontEnd::readPicture(fileName, maxBytes);
        for (const auto &[number, rgb] : tables().colours) {
            if (pictureFile(number) == fileName)
                return bitmaps::solid(2, 1, rgb);
        }
        throw PictureError("no test picture has that name");
    }
    void showPicture(Picture shownPicture) override
    {
        FakeFrontEnd::showPicture(shownPicture);
        // Set first, so that an unknown or empty picture shows up as -1 instead of keeping the
        // number of the one before.
        picture = -1;
        for (const auto &[number, rgb] : tables().colours) {
            // The emptiness test has to come before pixel(), as an empty picture has no first
            // pixel to compare.
            if (!shownPicture.isEmpty() && shownPicture.pixel(0, 0) == rgb.argb())
                picture = number;
        }
    }
    void showBox(BoxKind kind, const std::string &title, const std::string &text) override
    {
        FakeFrontEnd::showBox(kind, title, text);
        // The box is on record for exactly as long as whileBoxOpen runs. A route that ends with
        // its box open must therefore be checked from inside that call; once showBox returns,
        // nothing is left to look at.
        box = Box{kind, title, text};
        if (whileBoxOpen)
            whileBoxOpen();
        box.reset();
    }
};

// What showed before an input, for the checks of what that input did.
struct Before {
    std::string line;
    int picture;
    // Reads and motions are kept as lengths, not copies: entries from these indexes on came after
    // the snapshot.
    std::size_t reads;
    std::size_t motions;
};

// One row played in a fresh game whose clock reads `clock`; what it finds wrong, or nothing.
class RoutePlay {
public:
    // The row is held by reference and must outlive this object. The clock is set before
    // FormCreate, so that the game's start already sees it.
    RoutePlay(const Route &row, std::uint32_t clock) : m_row(row)
    {
        m_window.clock = clock;
        m_middleEnd.FormCreate();
        // Nothing may leave the box's handler: the middle end would take it for the handler's
        // own failure.
        m_window.whileBoxOpen = [this] {
            try {
                follow(true);
            } catch (const std::exception &error) {
                fault(error.what());
            }
        };
        // Expanded here, outside the catch in play(), so an unknown from: name or a circle is
        // thrown straight to playRow's caller and no step is played.
        m_steps = tables().steps(row);
    }

    // The first snapshot is taken before any step, so that "~" has the start state to refer to in
    // a route without inputs. The steps then run through follow(), which a box re-enters by way of
    // whileBoxOpen.
    std::vector<std::string> play()
    {
        m_before = before();
        try {
            follow(false);
        } catch (const std::exception &error) {
            fault(error.what());
        }
        return m_faults;
    }

private:
    // A fault stops follow() from taking further steps, but check() goes on after most of them, so
    // one row can report several.
    void fault(const std::string &what) { m_faults.push_back(what); }

    Before before() const
    {
        return {m_window.line, m_window.picture, m_window.reads.size(), m_window.motions.size()};
    }

    // The route's steps from where it stands: all of them, or with a box open, those up to
    // the ok that closes it. Where the route ends, what shows is checked.
    void follow(bool boxOpen)
    {
        while (m_next < m_steps.size() && m_faults.empty() && !m_checked) {
            // m_next moves on before the step runs, because the step may open a box whose nested
            // follow() carries on in the same list. With "2 ok 3", where 2 opens a box, the outer
            // call takes 2, the nested one takes ok and returns, which closes the box, and the
            // outer one resumes at 3.
            const std::string step = m_steps[m_next++];
            if (step == "ok") {
                if (!boxOpen)
                    return fault("ok, with no box open");
                // The ok counts as an input of its own: what the waiting handler does once the box
                // has closed is measured from here, not from the press that opened it.
                m_before = before();
                return;
            }
            // These steps change which files can be read and are no input to the window, so they
            // are allowed with a box open and leave m_before alone. "missing:02,03" makes two
            // files fail until a mend: names them.
            if (step.rfind("missing:", 0) == 0 || step.rfind("mend:", 0) == 0) {
                const bool missing = step.rfind("missing:", 0) == 0;
                for (const std::string &number : split(step.substr(step.find(':') + 1), ',')) {
                    if (missing)
                        m_window.missingPictures.insert(pictureFile(std::stoi(number)));
                    else
                        m_window.missingPictures.erase(pictureFile(std::stoi(number)));
                }
                continue;
            }
            // Whatever is left needs the window, "barrier" included, so with a box open it is a
            // fault of the route.
            if (boxOpen)
                return fault(step + ", with a box open: the box takes the window's input");
            input(step);
        }
        // The call that uses up the last step does the check. If that was the nested one, the box
        // is still open, and m_checked keeps the outer call from checking again after it has
        // closed. If the last step was ok, the nested call has already returned above, and the
        // outer one checks once the handler is done.
        if (m_next == m_steps.size() && m_faults.empty() && !m_checked)
            check();
    }

    void input(const std::string &step)
    {
        static const std::map<std::string, Control> controls = {{"1", Control::Button1},
                                                                {"2", Control::Button2},
                                                                {"3", Control::Button3},
                                                                {"quit", Control::N1},
                                                                {"credits", Control::N2}};
        // A barrier passes only if the middle end is no longer running anything. It returns before
        // the snapshot, so later checks still look back to the input ahead of it.
        if (step == "barrier") {
            if (m_middleEnd.isRunning())
                fault("input still waits at the barrier");
            return;
        }
        const std::vector<std::string> times = split(step, 'x');
        const auto control = controls.find(times[0]);
        // Only the three buttons take a repeat count, so "quitx2" is refused. The comparison
        // relies on N1 and N2 coming after the buttons in Control.
        if (control == controls.end() || (times.size() != 1 && times.size() != 2) ||
            (times.size() == 2 && control->second >= Control::N1))
            return fault("no such step: " + step);
        const auto button = static_cast<std::size_t>(control->second);
        // A player can't press a hidden button, so a route that tries is wrong. The size test lets
        // quit and credits through, as they have no entry in shown.
        if (button < m_window.shown.size() && !m_window.shown[button])
            return fault(step + ", with Button" + times[0] + " hidden");
        m_before = before();
        const int count = times.size() == 2 ? std::stoi(times[1]) : 1;
        // The first press is made separately below, so the loop starts at 1: for 2x28 it adds 27.
        // Copies are captured because the window keeps this function beyond the line that hands it
        // over.
        auto others = [this, control, count] {
            for (int i = 1; i < count; ++i)
                m_middleEnd.press(control->second);
        };
        // The others arrive at the first thing the first press's handler asks of the window,
        // and wait for it; a handler that asks nothing has ended before they come.
        m_window.at = "";
        m_window.then = others;
        m_middleEnd.press(control->second);
        if (m_window.then) {
            // Cleared before the presses, or the first request made by one of them would set off
            // the whole batch again.
            m_window.then = nullptr;
            others();
        }
    }

    void check()
    {
        // Set before anything is checked, since "3closes" presses a button, and a box opened by
        // that press would enter follow() again.
        m_checked = true;
        const Tables &data = tables();
        const RouteWindow &window = m_window;
        // For "closed" the other columns aren't looked at: what the window last showed no longer
        // matters.
        if (m_row.box == "closed") {
            if (!window.closed)
                fault("the window is still open");
            return;
        }
        if (window.closed)
            return fault("the window closed");

        // The accepted lines are pooled: each text of each name listed, plus the earlier line for
        // "~". One match is enough, which lets a row hold where the game picks among several lines
        // at random.
        std::set<std::string> lines;
        for (const std::string &name : split(m_row.line, '|')) {
            if (name == "~")
                lines.insert(m_before.line);
            else
                lines.insert(data.text(name).begin(), data.text(name).end());
        }
        if (lines.count(window.line) == 0)
            fault("the line is \"" + window.line + "\"");

        const std::vector<std::string> buttons = split(m_row.buttons, ' ');
        // Without exactly three entries the loop below would read past the end, so this ends the
        // check.
        if (buttons.size() != 3)
            return fault("no three buttons in \"" + m_row.buttons + "\"");
        // A hidden button's caption isn't compared, since the middle end may leave an old one
        // there. "talk_caption - -" wants the first button shown with that text and the other two
        // hidden.
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string which = "Button" + std::to_string(i + 1);
            if (buttons[i] == "-" && window.shown[i])
                fault(which + " shows, saying \"" + window.captions[i] + "\"");
            else if (buttons[i] != "-" && !window.shown[i])
                fault(which + " is hidden");
            else if (buttons[i] != "-" && window.captions[i] != data.text(buttons[i]).at(0))
                fault(which + " says \"" + window.captions[i] + "\"");
        }

        std::set<int> pictures;
        // "02|03" accepts picture 2 or 3, and "none" stands for 0, the value the window holds
        // before any picture is shown.
        for (const std::string &picture : split(m_row.picture, '|'))
            pictures.insert(picture == "none" ? 0
                            : picture == "~"  ? m_before.picture
                                              : std::stoi(picture));
        if (pictures.count(window.picture) == 0)
            fault("the picture is " + std::to_string(window.picture));

        checkBox();

        // These come last because "3closes" acts on the game and would change what the checks
        // above read. Within the column they run from left to right.
        for (const std::string &also :
             m_row.also == "-" ? std::vector<std::string>{} : split(m_row.also, ' '))
            checkAlso(also);
    }

    void checkBox()
    {
        const Tables &data = tables();
        const std::optional<Box> &box = m_window.box;
        // Composed up front so that each fault below can say what was really there, with or
        // without a box.
        const std::string said =
            box ? "the box \"" + box->title + "\" says \"" + box->text + "\"" : "no box is open";
        const std::string title = m_window.applicationTitle();
        if (m_row.box == "-") {
            if (box)
                fault(said);
        } else if (m_row.box == "credits") {
            // The test for a box comes first in each condition, so its members are read only when
            // there is one. Credits carry a title of their own; notices and errors must carry the
            // application's.
            if (!box || box->kind != BoxKind::Information ||
                box->title != data.text("credits_title").at(0) ||
                box->text != withLineFeeds(data.text("credits").at(0)))
                fault(said + ", not the credits");
        } else if (m_row.box.rfind("notice:", 0) == 0) {
            if (!box || box->kind != BoxKind::Notice || box->title != title ||
                box->text != data.text(m_row.box.substr(7)).at(0))
                fault(said + ", not the notice " + m_row.box.substr(7));
        } else if (m_row.box.rfind("error:", 0) == 0) {
            bool named = false;
            // "error:02|03" accepts an error about either file. The full path is looked for with
            // its quotation marks, so a longer path that merely contains the name doesn't match.
            for (const std::string &number : split(m_row.box.substr(6), '|')) {
                named = named ||
                        (box && box->text.find(
                                    "\"" + m_window.absoluteName(pictureFile(std::stoi(number))) +
                                    "\"") != std::string::npos);
            }
            if (!box || box->kind != BoxKind::Error || box->title != title || !named)
                fault(said + ", not the error for " + m_row.box.substr(6));
        } else {
            // A misspelt word in the column is a fault, so that it can't pass as a check that
            // found nothing.
            fault("no such box: " + m_row.box);
        }
    }

    void checkAlso(const std::string &also)
    {
        // The moves and pauses since the last snapshot, in order. After an ok, these are the ones
        // made since the box was told to close.
        const std::vector<std::string> since(m_window.motions.begin() +
                                                 static_cast<std::ptrdiff_t>(m_before.motions),
                                             m_window.motions.end());
        auto shown = [&] {
            std::string text;
            for (const std::string &motion : since)
                text += (text.empty() ? "" : ", ") + motion;
            return "[" + text + "]";
        };
        // Pauses are allowed here; only a move of the picture breaks "still".
        if (also == "still") {
            for (const std::string &motion : since) {
                if (motion.rfind("pause", 0) != 0)
                    return fault("the last input moved the picture: " + shown());
            }
        } else if (also.rfind("shaken:", 0) == 0) {
            // The whole sequence must match: a move to each place with a pause between two moves
            // and none after the last. If the places were 24 and 20 and the pause 40, "shaken:02"
            // would want "24 2", "pause 40", "20 2".
            const std::vector<int> &places = tables().layout.at("shake");
            const int pause = tables().layout.at("shake_pause_ms").at(0);
            std::vector<std::string> want;
            for (std::size_t i = 0; i < places.size(); ++i) {
                // Converting the number and back drops its leading zero, as the recorded moves
                // have none.
                want.push_back(std::to_string(places[i]) + " " +
                               std::to_string(std::stoi(also.substr(7))));
                if (i + 1 < places.size())
                    want.push_back("pause " + std::to_string(pause));
            }
            if (since != want)
                fault("the last input's moves were " + shown() + ", not " + also);
        } else if (also == "nofetch") {
            // Each file read since the snapshot is a fault of its own, so the report names them
            // all.
            for (std::size_t i = m_before.reads; i < m_window.reads.size(); ++i)
                fault("the last input read " + m_window.reads[i]);
        } else if (also == "3closes") {
            // Goes straight to the middle end and not through input(), so it works whether or not
            // the button shows and leaves the snapshot as it was.
            m_middleEnd.press(Control::Button3);
            if (!m_window.closed)
                fault("Button3 didn't close the window");
        } else if (also.rfind("counts:", 0) == 0) {
            // Compared as text in the order talk, touch, simmer, so "counts:20,0,19" must be
            // written without spaces, at which the column is split.
            const Play &story = m_middleEnd.play();
            const std::string counted = std::to_string(story.TalkCount) + "," +
                                        std::to_string(story.TouchCount) + "," +
                                        std::to_string(story.SimmerCount);
            if (counted != also.substr(7))
                fault("the counts are " + counted + ", not " + also.substr(7));
        } else {
            fault("no such check: " + also);
        }
    }

    const Route &m_row;
    RouteWindow m_window;
    // Declared after m_window because members are built in that order, and the middle end is
    // handed the window when it is constructed.
    MiddleEnd m_middleEnd{m_window};
    std::vector<std::string> m_steps;
    // Shared by the outer and nested calls of follow(), which is how a box's steps and the
    // window's stay in one sequence.
    std::size_t m_next = 0;
    Before m_before{};
    bool m_checked = false;
    std::vector<std::string> m_faults;
};

// Plays `row` under each seeding in the draws table, and throws what it finds wrong.
void playRow(const Route &row)
{
    // Each seeding gets a new RoutePlay, so no state carries over. The first seeding with faults
    // ends the row, and its clock goes into the message so that the failure can be replayed.
    for (const std::uint32_t clock : tables().seeds) {
        const std::vector<std::string> faults = RoutePlay(row, clock).play();
        if (!faults.empty()) {
            std::string said = row.name + " (clock " + std::to_string(clock) + "): ";
            for (std::size_t i = 0; i < faults.size(); ++i)
                said += (i == 0 ? "" : "; ") + faults[i];
            throw std::runtime_error(said);
        }
    }
}

} // namespace

TEST_CASE("the middle end plays every row of the table of routes")
{
    // Without seeds playRow would loop over nothing and every row would pass unplayed.
    REQUIRE(!tables().seeds.empty());
    for (const Route &row : tables().routes) {
        CAPTURE(row.name);
        // A CHECK and not a REQUIRE, so one failing row doesn't keep the later ones from being
        // played.
        CHECK_NOTHROW(playRow(row));
    }
}

// Each entry spoils one column of a row that otherwise holds and expects playRow to object for
// that very reason. This guards against checks that have quietly stopped checking.
TEST_CASE("a row that asks what didn't happen fails the driver")
{
    struct Wrong {
        const char *row;
        // The column changed, and to what.
        std::string Route::*column;
        const char *to;
        // A piece of the expected message, which also holds the row's name, the clock and perhaps
        // other faults.
        const char *said;
    };
    // clang-format off
    const Wrong wrongs[] = {
        {"touches-29", &Route::also, "counts:0,28,0", "the counts are 0,29,0, not 0,28,0"},
        {"cooked-notice", &Route::also, "counts:20,0,19", "the counts are 20,0,20, not 20,0,19"},
        {"touch", &Route::also, "shaken:02 nofetch", "the last input read files/potemu02.bmp"},
        {"touch", &Route::also, "shaken:01", "not shaken:01"},
        {"stir", &Route::also, "shaken:07", "not shaken:07"},
        {"boiling", &Route::also, "3closes", "Button3 didn't close the window"},
        {"alarm-notice", &Route::box, "notice:cooked_notice", "not the notice cooked_notice"},
        {"fail-talk", &Route::box, "error:04", "not the error for 04"},
        {"alarm-notice", &Route::route, "from:meeting 2x28 2", "not the notice alarm_notice"},
        {"alarm", &Route::route, "from:alarm-notice barrier", "with a box open"},
        {"meeting", &Route::route, "3 ok", "ok, with no box open"},
        {"meeting", &Route::route, "3 3", "3, with Button3 hidden"},
        {"meeting", &Route::buttons, "talk_caption - -", "Button2 shows"},
        {"alarm-notice", &Route::line, "alarm_lines", "texts.tsv has no text alarm_lines"},
        {"meeting", &Route::line, "call_lines", "texts.tsv has no text call_lines"},
        {"quit-boil-offered", &Route::picture, "01", "the picture is"},
        {"talk-boiling", &Route::line, "~", "the line is"},
        {"quit-waiting", &Route::box, "-", "the window closed"},
    };
    // clang-format on
    for (const Wrong &wrong : wrongs) {
        // A copy, so the table keeps the true row for the entries that follow and for any from:
        // step that names it.
        Route row = tables().route(wrong.row);
        row.*wrong.column = wrong.to;
        CAPTURE(wrong.row);
        CAPTURE(wrong.to);
        // Played twice on purpose: this line catches a row that throws nothing, which the try
        // below would let pass in silence, and the second run gets at the message.
        CHECK_THROWS(playRow(row));
        try {
            playRow(row);
        } catch (const std::runtime_error &error) {
            CHECK_MESSAGE(std::string(error.what()).find(wrong.said) != std::string::npos,
                          error.what());
        }
    }
}
