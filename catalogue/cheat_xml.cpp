// Nestopia / Mesen 1 and MAME cheat XML, read with expat. Expat hands every text over as UTF-8,
// its entities and character references replaced; a file that declares no encoding and is not
// UTF-8 is read as Windows-1251, as every other text of the catalogue is.
#include <expat.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cheat_reading.h"

namespace varmelik::cheat_reading {
namespace {

// Reads cheat XML into a CheatFile: XmlFormat peeks at the root element to tell the dialect, and
// ReadXmlCheats runs expat, whose callbacks drive XmlReader. Start accepts or skips an element by
// depth and parent, Text gathers its characters, and End stores them in the open cheat, which
// FinishCheat moves into the file when its tag closes. The callbacks share one depth counter, one
// element stack and one text buffer. The reader branches on file.format, so that must be set
// before ReadXmlCheats is called. What cannot be used is reported as a byte and line range in the
// unread list.
bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view TrimXml(std::string_view s) {
    while (!s.empty() && IsXmlSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsXmlSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

std::string_view SkipXmlSpace(std::string_view s) {
    while (!s.empty() && IsXmlSpace(s.front())) {
        s.remove_prefix(1);
    }
    return s;
}

// The encoding an XML declaration at the start names, or empty.
std::string_view DeclaredEncoding(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    if (!text.starts_with("<?xml")) {
        return {};
    }
    // With no "?>" the search gives npos and the whole text counts as the declaration.
    const std::string_view declaration = text.substr(0, text.find("?>"));
    const size_t key = declaration.find("encoding");
    if (key == std::string_view::npos) {
        return {};
    }
    // The 8 is the length of "encoding". White space is allowed on both sides of the equals sign,
    // so encoding = 'cp1251' yields cp1251.
    std::string_view rest = SkipXmlSpace(declaration.substr(key + 8));
    if (!rest.starts_with('=')) {
        return {};
    }
    rest = SkipXmlSpace(rest.substr(1));
    if (rest.empty() || (rest.front() != '"' && rest.front() != '\'')) {
        return {};
    }
    // The value ends at the same kind of quote that opened it; the other kind may stand inside.
    const size_t close = rest.find(rest.front(), 1);
    return close == std::string_view::npos ? std::string_view() : rest.substr(1, close - 1);
}

bool HasHighByte(std::string_view text) {
    // char may be signed, in which case a byte such as 0xE0 is negative and would fail the
    // comparison without the cast.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Expat calls this for an encoding it has no built-in decoder for. An error status makes XML_Parse
// fail, and ReadXmlCheats then reports the text as bad XML.
int XMLCALL OnUnknownEncoding(void* /*data*/, const XML_Char* name, XML_Encoding* info) {
    const std::string_view encoding(name);
    if (!EqualsNoCase(encoding, "windows-1251") && !EqualsNoCase(encoding, "cp1251")) {
        return XML_STATUS_ERROR;
    }
    for (int byte = 0; byte < 256; ++byte) {
        info->map[byte] = DecodeCp1251(static_cast<unsigned char>(byte));
    }
    info->data = nullptr;
    // Windows-1251 has one byte for each character, so the map is enough: convert is needed for
    // multi-byte sequences alone, and with no data there is nothing to release.
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

// Expat passes names and values in turn, ended by a null pointer, hence the step of two. The value
// returned is expat's own memory and lasts no longer than the start handler, so callers copy it.
const XML_Char* Attribute(const XML_Char** attributes, std::string_view name) {
    for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
        if (name == *a) {
            return a[1];
        }
    }
    return nullptr;
}

// What an element is to the reader. Unknown elements and <output> are skipped with all they
// hold; <output> (what MAME shows while a cheat runs) is the emulator's own.
enum class Element : unsigned char {
    Root,
    Cheat,
    Genie,
    Rocky,
    Address,
    Value,
    Compare,
    Description,
    Comment,
    Parameter,
    Item,
    Script,
    Action,
};

// Holds the state of one parse. Expat keeps the object's address as its user data, so the reader
// must stay where it was built while the parser runs, and the file and unread list must outlive
// it.
class XmlReader {
public:
    XmlReader(XML_Parser parser, CheatFile& file, UnreadList& unread)
        : parser_(parser), file_(file), unread_(unread) {
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &XmlReader::OnStart, &XmlReader::OnEnd);
        XML_SetCharacterDataHandler(parser, &XmlReader::OnText);
        XML_SetEntityDeclHandler(parser, &XmlReader::OnEntityDeclaration);
    }

    // The cheat being read when the document broke off: its start, where the unread part
    // begins.
    bool InCheat() const { return static_cast<bool>(cheat_); }
    // Still holds the last cheat's offset after that cheat was closed, so it means something only
    // while InCheat is true.
    size_t CheatBegin() const { return cheatBegin_; }
    size_t CheatLine() const { return cheat_ ? cheat_->line : 0; }
    bool WrongRoot() const { return wrongRoot_; }
    // What a handler threw, to be thrown again once expat has returned: nothing is thrown
    // through expat's C.
    std::exception_ptr Failure() const { return failure_; }

private:
    static XmlReader& Of(void* data) { return *static_cast<XmlReader*>(data); }

    template <typename Step>
    void Guarded(Step step) {
        try {
            step();
        } catch (...) {
            // Stopping the parser does not rule out one more callback, such as the end of an empty
            // element, so the first exception is kept and a later one cannot replace it.
            if (!failure_) {
                failure_ = std::current_exception();
            }
            // XML_FALSE makes the stop final: XML_Parse returns an error, and ReadXmlCheats looks
            // at Failure before treating it as a fault of the document.
            XML_StopParser(parser_, XML_FALSE);
        }
    }

    static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        XmlReader& reader = Of(data);
        reader.Guarded([&] { reader.Start(name, attributes); });
    }
    static void XMLCALL OnEnd(void* data, const XML_Char* /*name*/) {
        XmlReader& reader = Of(data);
        reader.Guarded([&] { reader.End(); });
    }
    static void XMLCALL OnText(void* data, const XML_Char* text, int length) {
        XmlReader& reader = Of(data);
        // Expat's text has no terminating NUL, so its length must go with it.
        reader.Guarded([&] { reader.Text(std::string_view(text, static_cast<size_t>(length))); });
    }
    // Declared entities could make a small file expand into gigabytes: none are read.
    static void XMLCALL OnEntityDeclaration(void* data, const XML_Char* /*name*/, int /*parameter*/,
                                            const XML_Char* /*value*/, int /*length*/,
                                            const XML_Char* /*base*/, const XML_Char* /*system*/,
                                            const XML_Char* /*public*/,
                                            const XML_Char* /*notation*/) {
        // No exception is recorded and the root is not marked wrong, so ReadXmlCheats handles this
        // stop like broken XML.
        XML_StopParser(Of(data).parser_, XML_FALSE);
    }

    bool Nestopia() const { return file_.format == CheatFormat::Nestopia; }

    // Counts bytes of the input in its own encoding, not of the UTF-8 handed to the callbacks, so
    // the result can be used as an offset into ReadXmlCheats's text. Expat gives a negative index
    // when it has no position.
    size_t Here() const {
        const XML_Index at = XML_GetCurrentByteIndex(parser_);
        return at < 0 ? 0 : static_cast<size_t>(at);
    }
    size_t HereLine() const {
        return std::max<size_t>(static_cast<size_t>(XML_GetCurrentLineNumber(parser_)), 1);
    }

    // Covers just the current event, not the whole element: a 12-byte start tag at offset 40 gives
    // 40 to 52. Called while an element ends, it marks the closing tag.
    void Report(CheatProblem problem) {
        const size_t begin = Here();
        const auto count = static_cast<size_t>(std::max(XML_GetCurrentByteCount(parser_), 0));
        unread_.Add(HereLine(), HereLine(), begin, begin + count, problem);
    }

    void Skip(bool report) {
        if (report) {
            Report(CheatProblem::UnknownElement);
        }
        // The text on either side of an element left out is two lines, never one word made of
        // two halves.
        text_.push_back('\n');
        // The depth before the element is counted marks where skipping ends. An unknown element at
        // depth 2 sets 2 and raises the depth to 3; its children go higher, and its own end tag
        // brings the depth back to 2.
        skipFrom_ = depth_;
        ++depth_;
    }

    void Start(std::string_view name, const XML_Char** attributes) {
        if (skipFrom_ >= 0) {
            // Elements inside a skipped one are still counted, or the first inner end tag would
            // seem to close the skipped element.
            ++depth_;
            return;
        }
        const Element parent = stack_.empty() ? Element::Root : stack_.back();
        std::optional<Element> element;
        if (depth_ == 0) {
            if (name != (Nestopia() ? "cheats" : "mamecheat")) {
                wrongRoot_ = true;
                // Returns with nothing pushed and the depth still 0; End allows for that.
                XML_StopParser(parser_, XML_FALSE);
                return;
            }
            element = Element::Root;
        } else if (depth_ == 1 && name == "cheat") {
            element = Element::Cheat;
            StartCheat(attributes);
        } else if (depth_ == 2 && Nestopia()) {
            // A cheat is open here, since no other element is accepted at depth 1. An unlisted
            // name leaves the optional empty and is skipped with a report below.
            element = name == "genie"         ? Element::Genie
                      : name == "rocky"       ? Element::Rocky
                      : name == "address"     ? Element::Address
                      : name == "value"       ? Element::Value
                      : name == "compare"     ? Element::Compare
                      : name == "description" ? Element::Description
                                              : std::optional<Element>();
        } else if (depth_ == 2) {
            if (name == "comment") {
                element = Element::Comment;
            } else if (name == "parameter") {
                element = Element::Parameter;
                StartParameter(attributes);
            } else if (name == "script") {
                element = Element::Script;
                // The mere presence of a script, even one without actions, keeps a MAME cheat from
                // being taken as a heading in FinishCheat.
                hasScript_ = true;
            }
        } else if (depth_ == 3 && parent == Element::Parameter && name == "item") {
            element = Element::Item;
            const XML_Char* value = Attribute(attributes, "value");
            // The value must be copied now, while the attributes are valid; the text shown for the
            // choice is known only when End sees the closing tag.
            choice_ = {value != nullptr ? value : "", {}};
        } else if (depth_ == 3 && parent == Element::Script && name == "action") {
            element = Element::Action;
        } else if (depth_ == 3 && parent == Element::Script && name == "output") {
            Skip(false);
            return;
        }
        if (!element) {
            Skip(true);
            return;
        }
        stack_.push_back(*element);
        // One buffer is enough because no element that gathers text accepts another such element
        // inside it. Skipped elements do not come this far, so the text before them is kept.
        text_.clear();
        ++depth_;
    }

    // Clears everything gathered for the previous cheat. headingGroup_ is left alone on purpose,
    // because a MAME heading applies to the cheats after it.
    void StartCheat(const XML_Char** attributes) {
        cheat_.Start();
        cheat_->line = HereLine();
        cheatBegin_ = Here();
        hasScript_ = false;
        address_.reset();
        value_.reset();
        compare_.reset();
        described_ = false;
        if (Nestopia()) {
            // A cheat's game is kept as its group's ID.
            const XML_Char* game = Attribute(attributes, "game");
            if (game != nullptr && *game != '\0') {
                cheat_->group = GameGroup(game);
            }
        } else {
            const XML_Char* desc = Attribute(attributes, "desc");
            cheat_->name = desc != nullptr ? desc : "";
        }
    }

    // Gives one group per distinct ID: in a file with no groups yet, the games A, B, A get the
    // indexes 0, 1, 0. Groups are named by index, which stays valid when the vector grows.
    int GameGroup(std::string_view game) {
        const auto found = groupOfGame_.find(std::string(game));
        if (found != groupOfGame_.end()) {
            return found->second;
        }
        file_.groups.push_back({{}, std::string(game), -1});
        const int group = static_cast<int>(file_.groups.size() - 1);
        groupOfGame_.emplace(std::string(game), group);
        return group;
    }

    void StartParameter(const XML_Char** attributes) {
        if (cheat_->parameter >= 0) {
            Report(CheatProblem::RepeatedKey);
            return;
        }
        CheatParameter parameter;
        // Pairs each attribute name with the field it fills; an absent attribute leaves its field
        // as it was. The pointers lead into the local parameter, so the loop must finish before it
        // is moved into the file.
        for (const auto& [name, field] : {std::pair{"min", &parameter.min},
                                          {"max", &parameter.max},
                                          {"step", &parameter.step}}) {
            const XML_Char* value = Attribute(attributes, name);
            if (value != nullptr) {
                field->assign(value);
            }
        }
        file_.parameters.push_back(std::move(parameter));
        cheat_->parameter = static_cast<int>(file_.parameters.size() - 1);
    }

    // One of <address>, <value>, <compare>, <description>: the first one is kept.
    void Once(std::optional<std::string>& slot) {
        if (slot) {
            Report(CheatProblem::RepeatedKey);
            return;
        }
        slot.emplace(TrimXml(text_));
    }

    void End() {
        // Lowered before the comparison, so that the end tag of the skipped element itself matches
        // the depth Skip recorded.
        --depth_;
        if (skipFrom_ >= 0) {
            if (depth_ == skipFrom_) {
                skipFrom_ = -1;
            }
            return;
        }
        // For an empty element of the wrong name at the root, expat can still call the end handler
        // after Start stopped the parser. Nothing was pushed then, and back() on an empty stack
        // would be undefined.
        if (stack_.empty()) {
            return;
        }
        const Element element = stack_.back();
        stack_.pop_back();
        // A view into text_, which therefore must not change until the switch is done.
        const std::string_view text = TrimXml(text_);
        switch (element) {
            case Element::Genie:
            case Element::Rocky:
            case Element::Action:
                // Each code becomes a line of its own, so a cheat may hold several; an empty
                // element adds no line.
                if (!text.empty()) {
                    AppendLine(cheat_->code, text);
                }
                break;
            case Element::Address:
                Once(address_);
                break;
            case Element::Value:
                Once(value_);
                break;
            case Element::Compare:
                Once(compare_);
                break;
            case Element::Description:
                // A flag rather than a test for an empty name, so that an empty first description
                // also counts as given.
                if (described_) {
                    Report(CheatProblem::RepeatedKey);
                } else {
                    cheat_->name.assign(text);
                    described_ = true;
                }
                break;
            case Element::Comment:
                AppendLine(cheat_->note, text);
                break;
            case Element::Item:
                choice_.text.assign(text);
                if (cheat_->parameter >= 0) {
                    file_.parameters[static_cast<size_t>(cheat_->parameter)].choices.push_back(
                        std::move(choice_));
                }
                break;
            case Element::Cheat:
                FinishCheat();
                break;
            case Element::Root:
            case Element::Parameter:
            case Element::Script:
                break;
        }
        text_.clear();
    }

    void FinishCheat() {
        Cheat& cheat = *cheat_;
        // Joined here because the three elements may come in any order. Address 0040, value 05 and
        // compare 03 become the line "0040 05 03"; a value or compare without an address adds
        // nothing.
        if (address_) {
            // One line: the address, the value and the compare value as written.
            std::string line = *address_;
            for (const std::optional<std::string>& part : {value_, compare_}) {
                if (part) {
                    line.push_back(' ');
                    line.append(*part);
                }
            }
            AppendLine(cheat.code, line);
        }
        // In Nestopia a heading is a name without code. In MAME it is a cheat without a script,
        // whether named or not.
        if (Nestopia()) {
            cheat.heading = !cheat.name.empty() && cheat.code.empty();
        } else {
            cheat.heading = !hasScript_;
        }
        // A MAME cheat without a script is a heading and so passes even when nameless, since it
        // has to end the group before it. A nameless Nestopia cheat without code is dropped.
        const bool empty = cheat.name.empty() && cheat.code.empty() && !cheat.heading;
        if (!empty) {
            if (file_.cheats.size() >= kMostCheats) {
                Report(CheatProblem::TooManyCheats);
            } else {
                // A named heading opens a group and a nameless one closes it. With "Player",
                // "Lives", a nameless heading and "Speed" in turn, the first two share a group and
                // the last two get -1.
                if (!Nestopia()) {
                    if (cheat.heading) {
                        if (cheat.name.empty()) {
                            headingGroup_ = -1;
                        } else {
                            file_.groups.push_back({cheat.name, {}, -1});
                            headingGroup_ = static_cast<int>(file_.groups.size() - 1);
                        }
                    }
                    // Set after the heading has been dealt with, so a heading belongs to the group
                    // it opens.
                    cheat.group = headingGroup_;
                }
                file_.cheats.push_back(std::move(cheat));
            }
        }
        // Reached for kept, empty and surplus cheats alike. Were one left open, a later break in
        // the document would be reported from that cheat's start. It has to follow the move above,
        // because cheat refers into cheat_.
        cheat_.Close();
    }

    void Text(std::string_view text) {
        if (skipFrom_ >= 0) {
            return;
        }
        const Element element = stack_.empty() ? Element::Root : stack_.back();
        switch (element) {
            case Element::Root:
            case Element::Cheat:
            case Element::Parameter:
            case Element::Script:
                // White space between tags is mere layout. Other text directly inside these
                // elements belongs to no field and is reported.
                if (!TrimXml(text).empty()) {
                    Report(CheatProblem::NotOfTheFormat);
                }
                return;
            default:
                // Expat may hand over one run of text in several calls, for instance around a
                // character reference, so the pieces are appended and trimmed only in End.
                text_.append(text);
        }
    }

    XML_Parser parser_;
    CheatFile& file_;
    UnreadList& unread_;
    // Counts the open elements including skipped ones, whereas stack_ holds accepted ones alone.
    int depth_ = 0;
    // -1 while nothing is being skipped.
    int skipFrom_ = -1;
    bool wrongRoot_ = false;
    std::exception_ptr failure_;
    std::vector<Element> stack_;
    std::string text_;
    OpenCheat cheat_;
    size_t cheatBegin_ = 0;
    bool hasScript_ = false;
    bool described_ = false;
    std::optional<std::string> address_;
    std::optional<std::string> value_;
    std::optional<std::string> compare_;
    CheatChoice choice_;
    // The group that following MAME cheats join, or -1 for none.
    int headingGroup_ = -1;
    std::unordered_map<std::string, int> groupOfGame_;
};

}  // namespace

// Looks only at the opening of the text and does not check that the XML is well formed. A prolog
// that never closes gives None.
CheatFormat XmlFormat(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    text = SkipXmlSpace(text);
    if (text.starts_with("<?xml")) {
        const size_t end = text.find("?>");
        if (end == std::string_view::npos) {
            return CheatFormat::None;
        }
        text.remove_prefix(end + 2);
    }
    // Comments and a document type may come before the root.
    for (;;) {
        text = SkipXmlSpace(text);
        if (text.starts_with("<!--")) {
            const size_t end = text.find("-->");
            if (end == std::string_view::npos) {
                return CheatFormat::None;
            }
            text.remove_prefix(end + 3);
        } else if (text.starts_with("<!DOCTYPE")) {
            // An internal subset in brackets can hold '>' of its own, so when '[' comes before the
            // first '>', the search resumes after the ']'. In <!DOCTYPE cheats [<!ELEMENT a (b)>]>
            // the last '>' is the one found.
            const size_t subset = text.find_first_of("[>");
            const size_t end = subset != std::string_view::npos && text[subset] == '['
                                   ? text.find('>', std::min(text.find(']', subset), text.size()))
                                   : subset;
            if (end == std::string_view::npos) {
                return CheatFormat::None;
            }
            text.remove_prefix(end + 1);
        } else {
            break;
        }
    }
    const auto root = [&](std::string_view name) {
        if (!text.starts_with('<') || !text.substr(1).starts_with(name)) {
            return false;
        }
        // The name must end here: <cheats> and <cheats/> match, while <cheatsheet> does not.
        const size_t after = 1 + name.size();
        return after < text.size() &&
               (IsXmlSpace(text[after]) || text[after] == '>' || text[after] == '/');
    };
    if (root("cheats")) {
        return CheatFormat::Nestopia;
    }
    if (root("mamecheat")) {
        return CheatFormat::Mame;
    }
    return CheatFormat::None;
}

void ReadXmlCheats(std::string_view text, CheatFile& file) {
    // An encoding given to XML_ParserCreate overrides the document's own, so it is given only if
    // none is declared. With null, expat goes by the byte order mark or the declaration, and
    // otherwise by UTF-8.
    const bool cp1251 = DeclaredEncoding(text).empty() && !IsUtf8Text(text) && HasHighByte(text);
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> owner(
        XML_ParserCreate(cp1251 ? "windows-1251" : nullptr), &XML_ParserFree);
    const XML_Parser parser = owner.get();
    if (parser == nullptr) {
        throw std::bad_alloc();
    }
    // Must be set before the first XML_Parse: expat does not know windows-1251 itself and asks
    // this handler, even when the name was passed at creation.
    XML_SetUnknownEncodingHandler(parser, &OnUnknownEncoding, nullptr);
    UnreadList unread(file.unread);
    XmlReader reader(parser, file, unread);
    // XML_Parse takes an int's worth at a time.
    constexpr size_t kStep = size_t{1} << 26;
    bool failed = false;
    for (size_t pos = 0;;) {
        const size_t length = std::min(kStep, text.size() - pos);
        // The final call tells expat that the document ends, which is when unclosed elements show
        // up as errors. Empty text also gets one such call and fails for lack of a root.
        const bool last = pos + length == text.size();
        if (XML_Parse(parser, text.data() + pos, static_cast<int>(length), last ? 1 : 0) !=
            XML_STATUS_OK) {
            failed = true;
            break;
        }
        pos += length;
        if (last) {
            break;
        }
    }
    // Comes before the check of failed, because a handler's exception also makes XML_Parse fail
    // and must not be reported as bad XML.
    if (reader.Failure()) {
        std::rethrow_exception(reader.Failure());
    }
    if (failed && !reader.WrongRoot()) {
        // The rest from where it broke off, or from the start of the cheat it broke off in, which
        // is not listed.
        const XML_Index at = XML_GetCurrentByteIndex(parser);
        size_t begin = at < 0 ? text.size() : std::min(static_cast<size_t>(at), text.size());
        size_t line = std::max<size_t>(static_cast<size_t>(XML_GetCurrentLineNumber(parser)), 1);
        // The open cheat was never added to the file, so its whole text is unread, including the
        // part expat had accepted.
        if (reader.InCheat()) {
            begin = reader.CheatBegin();
            line = reader.CheatLine();
        }
        // Keeps the last line from falling below the first.
        const size_t last = std::max(CountLines(text), line);
        // Reports made from this point on would overlap the one range that now runs to the end of
        // the text, so they are dropped before it is added.
        unread.DropFrom(begin);
        unread.Add(line, last, begin, text.size(), CheatProblem::BadXml);
    }
    if (reader.WrongRoot()) {
        file.cheats.clear();
    }
}

}  // namespace varmelik::cheat_reading
