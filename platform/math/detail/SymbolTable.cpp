/*
 * Answers two kinds of question: what a command name stands for, and how a single character
 * behaves in a formula. Names go through findNamed, which searches one of five constant tables by
 * way of a hash index made on first use; a name may sit in more than one table, and the function
 * called decides which meaning comes back. Characters are handled by switches and a short pair
 * list, except that classOf falls back on the symbol table read in reverse, from codepoint to
 * class. The tables and indexes do not change once built, and an unknown name gives an empty
 * optional, not an error.
 */
#include "platform/math/detail/SymbolTable.hpp"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

namespace Math::detail {

namespace {

using A = AtomType;

// The class is stored per name, not per character, because one character can play several roles:
// bot and perp are both ⊥, but the first is ordinary and the second a relation.
struct NamedSymbol {
    std::string_view name;
    char32_t codepoint;
    AtomType type;
};

// Row order is part of the data. Names are looked up exactly, so case counts (Delta and delta
// differ) and a repeated name such as propto resolves to its first row. classOf also reads this
// table by codepoint and again keeps the first row, so moving a row can change the spacing class
// of a character typed directly. Names are stored without the backslash, and the names of escaped
// characters, such as % and &, are ordinary rows. For Greek, epsilon and phi give ϵ and ϕ, while
// the var forms give ε and φ.
constexpr NamedSymbol kSymbols[] = {
    // Greek
    {"alpha", U'α', A::ord},
    {"beta", U'β', A::ord},
    {"gamma", U'γ', A::ord},
    {"delta", U'δ', A::ord},
    {"epsilon", U'ϵ', A::ord},
    {"varepsilon", U'ε', A::ord},
    {"zeta", U'ζ', A::ord},
    {"eta", U'η', A::ord},
    {"theta", U'θ', A::ord},
    {"vartheta", U'ϑ', A::ord},
    {"iota", U'ι', A::ord},
    {"kappa", U'κ', A::ord},
    {"varkappa", U'ϰ', A::ord},
    {"lambda", U'λ', A::ord},
    {"mu", U'μ', A::ord},
    {"nu", U'ν', A::ord},
    {"xi", U'ξ', A::ord},
    {"omicron", U'ο', A::ord},
    {"pi", U'π', A::ord},
    {"varpi", U'ϖ', A::ord},
    {"rho", U'ρ', A::ord},
    {"varrho", U'ϱ', A::ord},
    {"sigma", U'σ', A::ord},
    {"varsigma", U'ς', A::ord},
    {"tau", U'τ', A::ord},
    {"upsilon", U'υ', A::ord},
    {"phi", U'ϕ', A::ord},
    {"varphi", U'φ', A::ord},
    {"chi", U'χ', A::ord},
    {"psi", U'ψ', A::ord},
    {"omega", U'ω', A::ord},
    {"digamma", U'ϝ', A::ord},
    {"Gamma", U'Γ', A::ord},
    {"Delta", U'Δ', A::ord},
    {"Theta", U'Θ', A::ord},
    {"Lambda", U'Λ', A::ord},
    {"Xi", U'Ξ', A::ord},
    {"Pi", U'Π', A::ord},
    {"Sigma", U'Σ', A::ord},
    {"Upsilon", U'Υ', A::ord},
    {"Phi", U'Φ', A::ord},
    {"Psi", U'Ψ', A::ord},
    {"Omega", U'Ω', A::ord},
    {"varGamma", U'𝛤', A::ord},
    {"varDelta", U'𝛥', A::ord},
    {"varTheta", U'𝛩', A::ord},
    {"varLambda", U'𝛬', A::ord},
    {"varXi", U'𝛯', A::ord},
    {"varPi", U'𝛱', A::ord},
    {"varSigma", U'𝛴', A::ord},
    {"varUpsilon", U'𝛶', A::ord},
    {"varPhi", U'𝛷', A::ord},
    {"varPsi", U'𝛹', A::ord},
    {"varOmega", U'𝛺', A::ord},
    // letter-like and ordinary symbols
    {"infty", U'∞', A::ord},
    {"partial", U'∂', A::ord},
    {"nabla", U'∇', A::ord},
    {"forall", U'∀', A::ord},
    {"exists", U'∃', A::ord},
    {"nexists", U'∄', A::ord},
    {"emptyset", U'∅', A::ord},
    {"varnothing", U'∅', A::ord},
    {"neg", U'¬', A::ord},
    {"lnot", U'¬', A::ord},
    {"angle", U'∠', A::ord},
    {"measuredangle", U'∡', A::ord},
    {"triangle", U'△', A::ord},
    {"hbar", U'ℏ', A::ord},
    {"hslash", U'ℏ', A::ord},
    {"ell", U'ℓ', A::ord},
    {"Re", U'ℜ', A::ord},
    {"Im", U'ℑ', A::ord},
    {"aleph", U'ℵ', A::ord},
    {"beth", U'ℶ', A::ord},
    {"wp", U'℘', A::ord},
    {"prime", U'′', A::ord},
    {"backprime", U'‵', A::ord},
    {"degree", U'°', A::ord},
    {"top", U'⊤', A::ord},
    {"bot", U'⊥', A::ord},
    {"surd", U'√', A::ord},
    {"flat", U'♭', A::ord},
    {"sharp", U'♯', A::ord},
    {"natural", U'♮', A::ord},
    {"clubsuit", U'♣', A::ord},
    {"diamondsuit", U'♢', A::ord},
    {"heartsuit", U'♡', A::ord},
    {"spadesuit", U'♠', A::ord},
    {"imath", U'ı', A::ord},
    {"jmath", U'ȷ', A::ord},
    {"mho", U'℧', A::ord},
    {"complement", U'∁', A::ord},
    {"blacksquare", U'■', A::ord},
    {"square", U'□', A::ord},
    {"Box", U'□', A::ord},
    {"lozenge", U'◊', A::ord},
    {"checkmark", U'✓', A::ord},
    {"dag", U'†', A::ord},
    {"ddag", U'‡', A::ord},
    {"S", U'§', A::ord},
    {"P", U'¶', A::ord},
    {"copyright", U'©', A::ord},
    {"pounds", U'£', A::ord},
    {"euro", U'€', A::ord},
    {"backslash", U'\\', A::ord},
    {"%", U'%', A::ord},
    {"#", U'#', A::ord},
    {"&", U'&', A::ord},
    {"$", U'$', A::ord},
    {"_", U'_', A::ord},
    {"|", U'‖', A::ord},
    {"Vert", U'‖', A::ord},
    {"vert", U'|', A::ord},
    {"ldots", U'…', A::inner},
    {"dots", U'…', A::inner},
    {"dotso", U'…', A::inner},
    {"dotsc", U'…', A::inner},
    {"cdots", U'⋯', A::inner},
    {"dotsb", U'⋯', A::inner},
    {"dotsm", U'⋯', A::inner},
    {"dotsi", U'⋯', A::inner},
    {"vdots", U'⋮', A::ord},
    {"ddots", U'⋱', A::inner},
    {"iddots", U'⋰', A::inner},
    {"therefore", U'∴', A::rel},
    {"because", U'∵', A::rel},
    {"Diamond", U'◇', A::ord},
    {"bigstar", U'★', A::ord},
    {"diagup", U'╱', A::ord},
    {"diagdown", U'╲', A::ord},
    // binary operators
    {"pm", U'±', A::bin},
    {"mp", U'∓', A::bin},
    {"times", U'×', A::bin},
    {"div", U'÷', A::bin},
    {"cdot", U'⋅', A::bin},
    {"ast", U'∗', A::bin},
    {"star", U'⋆', A::bin},
    {"circ", U'∘', A::bin},
    {"bullet", U'∙', A::bin},
    {"oplus", U'⊕', A::bin},
    {"ominus", U'⊖', A::bin},
    {"otimes", U'⊗', A::bin},
    {"oslash", U'⊘', A::bin},
    {"odot", U'⊙', A::bin},
    {"cup", U'∪', A::bin},
    {"cap", U'∩', A::bin},
    {"sqcup", U'⊔', A::bin},
    {"sqcap", U'⊓', A::bin},
    {"vee", U'∨', A::bin},
    {"wedge", U'∧', A::bin},
    {"lor", U'∨', A::bin},
    {"land", U'∧', A::bin},
    {"setminus", U'∖', A::bin},
    {"smallsetminus", U'∖', A::bin},
    {"wr", U'≀', A::bin},
    {"diamond", U'⋄', A::bin},
    {"bigtriangleup", U'△', A::bin},
    {"bigtriangledown", U'▽', A::bin},
    {"triangleleft", U'◁', A::bin},
    {"triangleright", U'▷', A::bin},
    {"uplus", U'⊎', A::bin},
    {"amalg", U'⨿', A::bin},
    {"dagger", U'†', A::bin},
    {"ddagger", U'‡', A::bin},
    {"cdotp", U'⋅', A::punct},
    {"centerdot", U'⋅', A::bin},
    {"ltimes", U'⋉', A::bin},
    {"rtimes", U'⋊', A::bin},
    {"boxplus", U'⊞', A::bin},
    {"boxtimes", U'⊠', A::bin},
    {"veebar", U'⊻', A::bin},
    {"barwedge", U'⊼', A::bin},
    {"intercal", U'⊺', A::bin},
    {"divideontimes", U'⋇', A::bin},
    {"dotplus", U'∔', A::bin},
    // relations
    {"leq", U'≤', A::rel},
    {"le", U'≤', A::rel},
    {"geq", U'≥', A::rel},
    {"ge", U'≥', A::rel},
    {"leqslant", U'⩽', A::rel},
    {"geqslant", U'⩾', A::rel},
    {"neq", U'≠', A::rel},
    {"ne", U'≠', A::rel},
    {"equiv", U'≡', A::rel},
    {"approx", U'≈', A::rel},
    {"approxeq", U'≊', A::rel},
    {"sim", U'∼', A::rel},
    {"simeq", U'≃', A::rel},
    {"cong", U'≅', A::rel},
    {"propto", U'∝', A::rel},
    {"varpropto", U'∝', A::rel},
    {"subset", U'⊂', A::rel},
    {"supset", U'⊃', A::rel},
    {"subseteq", U'⊆', A::rel},
    {"supseteq", U'⊇', A::rel},
    {"subsetneq", U'⊊', A::rel},
    {"supsetneq", U'⊋', A::rel},
    {"nsubseteq", U'⊈', A::rel},
    {"nsupseteq", U'⊉', A::rel},
    {"sqsubset", U'⊏', A::rel},
    {"sqsupset", U'⊐', A::rel},
    {"sqsubseteq", U'⊑', A::rel},
    {"sqsupseteq", U'⊒', A::rel},
    {"in", U'∈', A::rel},
    {"notin", U'∉', A::rel},
    {"ni", U'∋', A::rel},
    {"owns", U'∋', A::rel},
    {"mid", U'∣', A::rel},
    {"nmid", U'∤', A::rel},
    {"parallel", U'∥', A::rel},
    {"nparallel", U'∦', A::rel},
    {"perp", U'⊥', A::rel},
    {"ll", U'≪', A::rel},
    {"gg", U'≫', A::rel},
    {"lll", U'⋘', A::rel},
    {"ggg", U'⋙', A::rel},
    {"prec", U'≺', A::rel},
    {"succ", U'≻', A::rel},
    {"preceq", U'⪯', A::rel},
    {"succeq", U'⪰', A::rel},
    {"doteq", U'≐', A::rel},
    {"models", U'⊨', A::rel},
    {"vdash", U'⊢', A::rel},
    {"dashv", U'⊣', A::rel},
    {"vDash", U'⊨', A::rel},
    {"asymp", U'≍', A::rel},
    {"bowtie", U'⋈', A::rel},
    {"smile", U'⌣', A::rel},
    {"frown", U'⌢', A::rel},
    {"lesssim", U'≲', A::rel},
    {"gtrsim", U'≳', A::rel},
    {"lessgtr", U'≶', A::rel},
    {"gtrless", U'≷', A::rel},
    {"nless", U'≮', A::rel},
    {"ngtr", U'≯', A::rel},
    {"nleq", U'≰', A::rel},
    {"ngeq", U'≱', A::rel},
    {"nsim", U'≁', A::rel},
    {"ncong", U'≇', A::rel},
    {"neqsim", U'≂', A::rel},
    {"triangleq", U'≜', A::rel},
    {"coloneqq", U'≔', A::rel},
    {"eqqcolon", U'≕', A::rel},
    {"coloneq", U'≔', A::rel},
    {"Coloneqq", U'⩴', A::rel},
    {"eqsim", U'≂', A::rel},
    {"circeq", U'≗', A::rel},
    {"bumpeq", U'≏', A::rel},
    {"Bumpeq", U'≎', A::rel},
    {"lhd", U'⊲', A::rel},
    {"rhd", U'⊳', A::rel},
    {"unlhd", U'⊴', A::rel},
    {"unrhd", U'⊵', A::rel},
    {"vartriangleleft", U'⊲', A::rel},
    {"vartriangleright", U'⊳', A::rel},
    {"trianglelefteq", U'⊴', A::rel},
    {"trianglerighteq", U'⊵', A::rel},
    {"between", U'≬', A::rel},
    {"pitchfork", U'⋔', A::rel},
    {"to", U'→', A::rel},
    {"rightarrow", U'→', A::rel},
    {"leftarrow", U'←', A::rel},
    {"gets", U'←', A::rel},
    {"leftrightarrow", U'↔', A::rel},
    {"Rightarrow", U'⇒', A::rel},
    {"Leftarrow", U'⇐', A::rel},
    {"Leftrightarrow", U'⇔', A::rel},
    {"implies", U'⟹', A::rel},
    {"impliedby", U'⟸', A::rel},
    {"iff", U'⟺', A::rel},
    {"mapsto", U'↦', A::rel},
    {"longmapsto", U'⟼', A::rel},
    {"longrightarrow", U'⟶', A::rel},
    {"longleftarrow", U'⟵', A::rel},
    {"longleftrightarrow", U'⟷', A::rel},
    {"Longrightarrow", U'⟹', A::rel},
    {"Longleftarrow", U'⟸', A::rel},
    {"Longleftrightarrow", U'⟺', A::rel},
    {"uparrow", U'↑', A::rel},
    {"downarrow", U'↓', A::rel},
    {"updownarrow", U'↕', A::rel},
    {"Uparrow", U'⇑', A::rel},
    {"Downarrow", U'⇓', A::rel},
    {"Updownarrow", U'⇕', A::rel},
    {"nearrow", U'↗', A::rel},
    {"searrow", U'↘', A::rel},
    {"swarrow", U'↙', A::rel},
    {"nwarrow", U'↖', A::rel},
    {"rightleftharpoons", U'⇌', A::rel},
    {"leftrightharpoons", U'⇋', A::rel},
    {"rightharpoonup", U'⇀', A::rel},
    {"rightharpoondown", U'⇁', A::rel},
    {"leftharpoonup", U'↼', A::rel},
    {"leftharpoondown", U'↽', A::rel},
    {"hookrightarrow", U'↪', A::rel},
    {"hookleftarrow", U'↩', A::rel},
    {"leadsto", U'⇝', A::rel},
    {"rightsquigarrow", U'⇝', A::rel},
    {"rightrightarrows", U'⇉', A::rel},
    {"leftleftarrows", U'⇇', A::rel},
    {"rightleftarrows", U'⇄', A::rel},
    {"leftrightarrows", U'⇆', A::rel},
    {"twoheadrightarrow", U'↠', A::rel},
    {"nrightarrow", U'↛', A::rel},
    {"nleftarrow", U'↚', A::rel},
    {"nRightarrow", U'⇏', A::rel},
    {"nLeftrightarrow", U'⇎', A::rel},
    {"Lleftarrow", U'⇚', A::rel},
    {"Rrightarrow", U'⇛', A::rel},
    {"upuparrows", U'⇈', A::rel},
    {"downdownarrows", U'⇊', A::rel},
    {"circlearrowleft", U'↺', A::rel},
    {"circlearrowright", U'↻', A::rel},
    {"curvearrowleft", U'↶', A::rel},
    {"curvearrowright", U'↷', A::rel},
    {"multimap", U'⊸', A::rel},
    {"Vdash", U'⊩', A::rel},
    {"nvdash", U'⊬', A::rel},
    {"nvDash", U'⊭', A::rel},
    {"propto", U'∝', A::rel},
    {"lessdot", U'⋖', A::rel},
    {"gtrdot", U'⋗', A::rel},
    {"eqcirc", U'≖', A::rel},
    {"precsim", U'≾', A::rel},
    {"succsim", U'≿', A::rel},
    {"lneq", U'⪇', A::rel},
    {"gneq", U'⪈', A::rel},
    {"lneqq", U'≨', A::rel},
    {"gneqq", U'≩', A::rel},
    {"leqq", U'≦', A::rel},
    {"geqq", U'≧', A::rel},
    {"lt", U'<', A::rel},
    {"gt", U'>', A::rel},
    // the number sets as answers write them
    {"R", U'ℝ', A::ord},
    {"N", U'ℕ', A::ord},
    {"Z", U'ℤ', A::ord},
    {"Q", U'ℚ', A::ord},
    {"C", U'ℂ', A::ord},
    {"Reals", U'ℝ', A::ord},
    {"Complex", U'ℂ', A::ord},
    {"natnums", U'ℕ', A::ord},
    // punctuation
    {"colon", U':', A::punct},
    {"ldotp", U'.', A::punct},
    {"lparen", U'(', A::open},
    {"rparen", U')', A::close},
};

// The command name is kept apart from the info so that bigOperator can return the info by value
// without exposing the row.
struct NamedBigOperator {
    std::string_view name;
    BigOperatorInfo info;
};

// The flag is true for the integral signs and false for the rest, with one exception: intop is
// false although it has the same ∫ as int. The codepoint alone therefore cannot tell the two
// apart, and code that needs the difference has to carry the whole info.
constexpr NamedBigOperator kBigOperators[] = {
    {"sum", {U'∑', false}},       {"prod", {U'∏', false}},    {"coprod", {U'∐', false}},
    {"int", {U'∫', true}},        {"iint", {U'∬', true}},     {"iiint", {U'∭', true}},
    {"iiiint", {U'⨌', true}},     {"oint", {U'∮', true}},     {"oiint", {U'∯', true}},
    {"oiiint", {U'∰', true}},     {"intop", {U'∫', false}},   {"smallint", {U'∫', true}},
    {"bigcup", {U'⋃', false}},    {"bigcap", {U'⋂', false}},  {"bigoplus", {U'⨁', false}},
    {"bigotimes", {U'⨂', false}}, {"bigodot", {U'⨀', false}}, {"biguplus", {U'⨄', false}},
    {"bigsqcup", {U'⨆', false}},  {"bigvee", {U'⋁', false}},  {"bigwedge", {U'⋀', false}},
};

// The name is what the source says and the info holds what is to be shown; the two are separate
// because they are not equal in every row.
struct NamedFunction {
    std::string_view name;
    FunctionInfo info;
};

// The shown text differs from the command where the operator is two words: limsup gives "lim sup"
// and argmax gives "arg max", with a real space inside the string. The flag is true from det to
// the end of the table and false before it, so a new function needs its flag chosen, not copied
// from a neighbour. In TeX the names of this second group take their limits underneath in display
// style.
constexpr NamedFunction kFunctions[] = {
    {"sin", {"sin", false}},       {"cos", {"cos", false}},       {"tan", {"tan", false}},
    {"cot", {"cot", false}},       {"sec", {"sec", false}},       {"csc", {"csc", false}},
    {"arcsin", {"arcsin", false}}, {"arccos", {"arccos", false}}, {"arctan", {"arctan", false}},
    {"arccot", {"arccot", false}}, {"sinh", {"sinh", false}},     {"cosh", {"cosh", false}},
    {"tanh", {"tanh", false}},     {"coth", {"coth", false}},     {"sech", {"sech", false}},
    {"csch", {"csch", false}},     {"log", {"log", false}},       {"ln", {"ln", false}},
    {"lg", {"lg", false}},         {"exp", {"exp", false}},       {"deg", {"deg", false}},
    {"dim", {"dim", false}},       {"ker", {"ker", false}},       {"hom", {"hom", false}},
    {"arg", {"arg", false}},       {"sgn", {"sgn", false}},       {"tr", {"tr", false}},
    {"Tr", {"Tr", false}},         {"rank", {"rank", false}},     {"erf", {"erf", false}},
    {"det", {"det", true}},        {"gcd", {"gcd", true}},        {"lcm", {"lcm", true}},
    {"max", {"max", true}},        {"min", {"min", true}},        {"sup", {"sup", true}},
    {"inf", {"inf", true}},        {"lim", {"lim", true}},        {"limsup", {"lim sup", true}},
    {"liminf", {"lim inf", true}}, {"Pr", {"Pr", true}},          {"argmax", {"arg max", true}},
    {"argmin", {"arg min", true}}, {"injlim", {"inj lim", true}}, {"projlim", {"proj lim", true}},
};

// Two names may share a mark and differ only in the flag, so the mark by itself does not identify
// the accent command.
struct NamedAccent {
    std::string_view name;
    AccentInfo info;
};

// The marks are Unicode combining characters, given as numbers because a literal one would be
// drawn over the quote before it. The flag is true for the three wide forms: hat and widehat are
// both 0x0302, and only the flag separates them.
constexpr NamedAccent kAccents[] = {
    {"hat", {0x0302, false}},      {"widehat", {0x0302, true}}, {"check", {0x030C, false}},
    {"widecheck", {0x030C, true}}, {"tilde", {0x0303, false}},  {"widetilde", {0x0303, true}},
    {"acute", {0x0301, false}},    {"grave", {0x0300, false}},  {"dot", {0x0307, false}},
    {"ddot", {0x0308, false}},     {"dddot", {0x20DB, false}},  {"ddddot", {0x20DC, false}},
    {"breve", {0x0306, false}},    {"bar", {0x0304, false}},    {"vec", {0x20D7, false}},
    {"mathring", {0x030A, false}},
};

// No class is stored, because the same delimiter may open or close depending on where it is used;
// a vertical bar does both.
struct NamedDelimiter {
    std::string_view name;
    char32_t codepoint;
};

// Several names here are also in kSymbols, among them vert, backslash and the vertical arrows.
// There uparrow is a relation, here it is just a codepoint, and neither lookup consults the other.
// Others, such as langle and lfloor, are listed only here, so symbol() returns nothing for them.
// The single bar and the double bar are easy to confuse: vert gives |, while the command named |
// gives ‖.
constexpr NamedDelimiter kDelimiters[] = {
    {"{", U'{'},         {"}", U'}'},           {"lbrace", U'{'},      {"rbrace", U'}'},
    {"lbrack", U'['},    {"rbrack", U']'},      {"langle", U'⟨'},      {"rangle", U'⟩'},
    {"lfloor", U'⌊'},    {"rfloor", U'⌋'},      {"lceil", U'⌈'},       {"rceil", U'⌉'},
    {"vert", U'|'},      {"lvert", U'|'},       {"rvert", U'|'},       {"|", U'‖'},
    {"Vert", U'‖'},      {"lVert", U'‖'},       {"rVert", U'‖'},       {"backslash", U'\\'},
    {"uparrow", U'↑'},   {"downarrow", U'↓'},   {"updownarrow", U'↕'}, {"Uparrow", U'⇑'},
    {"Downarrow", U'⇓'}, {"Updownarrow", U'⇕'}, {"lgroup", U'⟮'},      {"rgroup", U'⟯'},
    {"llbracket", U'⟦'}, {"rrbracket", U'⟧'},   {"lmoustache", U'⎰'},  {"rmoustache", U'⎱'},
    {"ulcorner", U'⌜'},  {"urcorner", U'⌝'},
};

// The static index belongs to one instantiation, that is, to one pair of Entry type and array
// length, and is filled from the table passed in the first call. This works because each table has
// its own row struct. Two tables with the same struct and the same length would share one index,
// and the second would get answers from the first, so give a new table its own struct.
template <typename Entry, std::size_t N>
const Entry* findNamed(const Entry (&table)[N], std::string_view name) {
    // Built once: the tables are small, but formulas name many symbols.
    static const std::unordered_map<std::string_view, const Entry*> index = [&] {
        // Keys and pointers refer straight to the constant arrays and their string literals, which
        // live as long as the program, so neither can dangle.
        std::unordered_map<std::string_view, const Entry*> m;
        // emplace leaves an existing key alone, so the first row with a given name wins.
        for (const auto& e : table) m.emplace(e.name, &e);
        return m;
    }();
    // The language guarantees that the static above is initialised once even if several threads
    // arrive together; after that this is a read of a constant map.
    const auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

}  // namespace

// Gives the class that belongs to the name, which can differ from classOf on the resulting
// character: dagger is binary here, but a typed † is ordinary, because the dag row comes first in
// kSymbols.
std::optional<SymbolInfo> SymbolTable::symbol(std::string_view command) {
    if (const auto* e = findNamed(kSymbols, command)) return SymbolInfo{e->codepoint, e->type};
    return std::nullopt;
}

// An empty result means only that the name is not a big operator; it may still be a symbol, a
// function or an accent.
std::optional<BigOperatorInfo> SymbolTable::bigOperator(std::string_view command) {
    if (const auto* e = findNamed(kBigOperators, command)) return e->info;
    return std::nullopt;
}

// For liminf this returns the text "lim inf" with the flag true; for sin, the text "sin" with the
// flag false.
std::optional<FunctionInfo> SymbolTable::function(std::string_view command) {
    if (const auto* e = findNamed(kFunctions, command)) return e->info;
    return std::nullopt;
}

// For widetilde this returns 0x0303 with the flag true. The mark is a combining character, not a
// symbol that stands alone.
std::optional<AccentInfo> SymbolTable::accent(std::string_view command) {
    if (const auto* e = findNamed(kAccents, command)) return e->info;
    return std::nullopt;
}

// Covers delimiters written as commands; those typed as plain characters go to delimiterCharacter.
// The two agree on shared shapes: the command langle and the typed < both end as ⟨.
std::optional<char32_t> SymbolTable::delimiterCommand(std::string_view command) {
    if (const auto* e = findNamed(kDelimiters, command)) return e->codepoint;
    return std::nullopt;
}

// Has three outcomes: a codepoint to draw, zero for a delimiter that is deliberately blank, and
// empty for a character that cannot be a delimiter. Callers must test whether the optional has a
// value, not whether the value is nonzero.
std::optional<char32_t> SymbolTable::delimiterCharacter(char32_t c) {
    switch (c) {
        case U'.':
            // In TeX a dot after a sizing command such as \left stands for no visible delimiter.
            // The explicit char32_t makes this an optional that holds zero, distinct from the
            // empty one returned in the default case.
            return char32_t{0};
        case U'(':
        case U')':
        case U'[':
        case U']':
        case U'|':
        case U'/':
            return c;
        // The less-than and greater-than signs become angle brackets only in delimiter position;
        // classOf still treats the same characters as relations.
        case U'<':
            return U'⟨';
        case U'>':
            return U'⟩';
        case U'‖':
        case U'⟨':
        case U'⟩':
        case U'⌊':
        case U'⌋':
        case U'⌈':
        case U'⌉':
        case U'{':
        case U'}':
            return c;
        default:
            return std::nullopt;
    }
}

// The switch settles the characters whose class must not depend on the table, then other ASCII is
// ordinary, and the rest is looked up by codepoint. For example, + is binary from the switch, x is
// ordinary from the ASCII test, and ≤ is a relation from the table.
AtomType SymbolTable::classOf(char32_t c) {
    switch (c) {
        case U'+':
        case U'-':
        case U'*':
        // The true minus and the asterisk operator are listed beside their ASCII forms, so the
        // class is the same before and after mathForm replaces the character.
        case U'−':
        case U'∗':
            return A::bin;
        case U'=':
        case U'<':
        case U'>':
        // A typed colon is a relation, as in a ratio, while the command colon is punctuation in
        // kSymbols. Because the switch runs first, that row does not affect typed text.
        case U':':
            return A::rel;
        case U',':
        case U';':
            return A::punct;
        case U'(':
        case U'[':
        case U'⟨':
            return A::open;
        case U')':
        case U']':
        // The exclamation and question marks count as closing, as in TeX, so a factorial stays
        // tight against what precedes it.
        case U'!':
        case U'?':
        case U'⟩':
            return A::close;
        default:
            break;
    }
    // Must come before the table lookup. kSymbols has a row that makes the full stop punctuation,
    // for the command ldotp; without this test a typed 3.14 would have punctuation in its middle
    // instead of an ordinary character.
    if (c < 0x80) return A::ord;
    // Characters typed as Unicode take the class of the command that names them.
    static const std::unordered_map<char32_t, AtomType> byCodepoint = [] {
        std::unordered_map<char32_t, AtomType> m;
        // As with names, the first row with a codepoint wins. So a typed ⊥ is ordinary, since bot
        // comes before perp, and a typed ⋅ is binary, since cdot comes before cdotp.
        for (const auto& e : kSymbols) m.emplace(e.codepoint, e.type);
        return m;
    }();
    const auto it = byCodepoint.find(c);
    // Characters that no row names, such as accented letters or other scripts, are ordinary.
    return it == byCodepoint.end() ? A::ord : it->second;
}

// Replaces the keyboard hyphen and asterisk with the characters made for mathematics; everything
// else passes through unchanged, so applying it twice gives the same result as once.
char32_t SymbolTable::mathForm(char32_t c) {
    switch (c) {
        case U'-':
            return U'−';
        case U'*':
            return U'∗';
        default:
            return c;
    }
}

// Finds the single character that already contains the stroke, so that ∈ becomes ∉. Some results,
// such as ≢ and ⊄, have no row in kSymbols, and classOf would call them ordinary although ≡ and ⊂
// are relations.
char32_t SymbolTable::negated(char32_t c) {
    // Keys are final codepoints, not names, so every command that yields the same character is
    // covered by one pair: le and leq both arrive as ≤ and give ≰.
    static constexpr std::pair<char32_t, char32_t> pairs[] = {
        {U'=', U'≠'}, {U'∈', U'∉'}, {U'≡', U'≢'}, {U'⊂', U'⊄'}, {U'⊃', U'⊅'}, {U'⊆', U'⊈'}, {U'⊇', U'⊉'},
        {U'<', U'≮'}, {U'>', U'≯'}, {U'≤', U'≰'}, {U'≥', U'≱'}, {U'∼', U'≁'}, {U'≈', U'≉'}, {U'≅', U'≇'},
        {U'∣', U'∤'}, {U'∥', U'∦'}, {U'∋', U'∌'}, {U'∃', U'∄'}, {U'≃', U'≄'}, {U'→', U'↛'}, {U'←', U'↚'},
        {U'⇒', U'⇏'}, {U'⇔', U'⇎'}, {U'↔', U'↮'}, {U'⊢', U'⊬'}, {U'⊨', U'⊭'}, {U'≺', U'⊀'}, {U'≻', U'⊁'},
    };
    for (const auto& [from, to] : pairs)
        if (from == c) return to;
    // Zero is free to mean that no such character is listed, since no pair maps to it; the caller
    // must check for it before using the result as a character.
    return 0;
}

}  // namespace Math::detail
