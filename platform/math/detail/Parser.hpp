/*
 * Declares a recursive descent parser in which one position in the source, one error slot and a
 * few counters are shared by the whole recursion. Sequences, rows, arguments and environments
 * refer back to one another through nested MathList values. A sequence reports through a Stop
 * reference what ended it, so the caller can tell a closing brace from a cell or row break. Text
 * arguments go through separate functions that yield TextPiece values instead of nodes.
 */
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/MathError.hpp"
#include "platform/math/detail/MathList.hpp"

// Private: LaTeX math source to a math list. Recursive descent over the UTF-8 bytes, with the
// nesting depth and the number of atoms bounded.

namespace Math::detail {

class Parser {
  public:
    explicit Parser(std::string_view source);
    std::expected<MathList, MathError> parse();

  private:
    struct Token {
        enum class Kind {
            end,
            command,
            character,
            beginGroup,
            endGroup,
            superscript,
            subscript,
            alignment,
            prime,
            shift
        };
        Kind kind = Kind::end;
        // A view owns no text, so a token is usable only while the characters it points at still
        // exist.
        std::string_view name;  // commands, without the backslash
        char32_t character = 0;
        std::size_t offset = 0;
        std::size_t endOffset = 0;
    };

    // What ended a sequence of atoms.
    enum class Stop { end, endGroup, right, alignment, newline, endEnvironment, shift };

    struct Rows {
        std::vector<std::vector<MathList>> cells;
        std::vector<int> hlinesBefore;
        std::vector<double> extraAfter;
        bool sawAlignment = false;
    };

    // Tokens
    Token peek();
    Token next();
    void skipSpaces();
    // Being const, this cannot advance the parser by itself; it moves only the position passed in.
    char32_t decodeAt(std::size_t& pos) const;

    // Failure: the first error sticks; every function returns early once one is set.
    bool failed() const { return error_.has_value(); }
    void fail(MathErrorCode code, std::string message, std::size_t offset);
    bool countAtom(std::size_t offset);

    // Math mode
    MathList parseSequence(Stop& stop, bool inTextMath = false);
    Rows parseRows(Stop terminal, bool allowAlignment);
    MathList parseGroupBody(std::size_t openOffset);
    MathList parseArgument(std::string_view command);
    std::optional<MathList> parseOptionalArgument();
    std::optional<Node> parseAtom(const Token& token, MathList& list, Stop& stop, bool inTextMath);
    std::optional<Node> parseCommand(const Token& token, MathList& list, Stop& stop, bool inTextMath);
    void attachScripts(MathList& list, std::optional<Node> nucleus);
    // Empty and zero are different results here: SymbolTable gives codepoint 0 for the delimiter
    // written as a dot.
    std::optional<char32_t> parseDelimiter(std::string_view command);
    std::optional<Node> parseEnvironment(const Token& begin);
    std::optional<std::string> parseName(std::string_view command);
    std::optional<double> parseLength(std::string_view text, std::size_t offset);
    std::optional<double> parseLengthArgument(std::string_view command, bool braces);
    std::optional<UIKit::CGColor> parseColour(std::size_t offset);
    std::vector<Array::Column> parseTemplate(std::size_t offset, int& rulesAfterLast);
    Node symbolNode(char32_t codepoint, AtomType type) const;
    Node wordNode(std::string_view text, AtomType type, Limits limits) const;

    // Text mode
    std::vector<TextPiece> parseTextArgument(std::string_view command, TextPiece style);
    void parseTextBody(std::vector<TextPiece>& pieces, TextPiece style, int braceDepth);

    // Not a copy: the text given to the constructor must outlive the parser.
    std::string_view source_;
    std::size_t pos_ = 0;
    std::optional<MathError> error_;
    // This and the members below belong to the whole parse, so a value changed for a nested part
    // stays changed until code sets it back.
    int depth_ = 0;
    int leftRightDepth_ = 0;
    std::size_t atoms_ = 0;
    MathVariant variant_ = MathVariant::normal;
    std::optional<std::vector<TextPiece>> tag_;

    // Names a DepthGuard directly in Math::detail; one inside an unnamed namespace would be
    // another type without access.
    friend struct DepthGuard;
};

}  // namespace Math::detail
