/*
 * Holds the Arabic wording of the settings screen, account card, how-to-play guide and about page
 * as compile-time UTF-8 literals, with no logic of its own. Callers convert a text to QString and
 * fill its numbered slots, such as {0}, before showing it. The guide's steps are two tables of
 * StepText, one per role, whose rows join a title, a body, the words for the picture and a colour
 * name. Several texts state game rules or promises about saved data, so they have to change along
 * with the behaviour they describe.
 */
#pragma once

// The settings area's texts, in the exact words of the game.
// Kept one text to a line so each reads as the game writes it.
// clang-format off
namespace zilofa::settings_texts {

inline constexpr const char* settingsTitle = "الإعدادات";
inline constexpr const char* fileCardTitle = "ملف أسئلتك";
// {0} stands before the dash and {1} directly before the word for questions, so the name goes in
// {0} and the count in {1}. Swapped arguments still compile but give a senseless line.
inline constexpr const char* fileCardLine = "{0} — {1} سؤال";
// Promises that the file's questions join the general ones rather than replace them, and that
// either set can be turned off in the game's settings.
inline constexpr const char* fileCardNote = "أسئلة الملف بتدخل باللعبة مع الأسئلة العامة. من إعدادات اللعبة بتقدر تطفّي أي وحدة منهن.";
inline constexpr const char* restoreDefault = "رجّع الجاهزة";
inline constexpr const char* howToPlay = "كيف تلعب";
inline constexpr const char* about = "عن التطبيق";
inline constexpr const char* deleteTitle = "حذف الحساب؟";
// Tells the user that the account and everything saved in it go, while what is on this phone
// stays. A delete that also cleared local data would make this sentence false.
inline constexpr const char* deleteBody = "رح ينمسح حسابك وكل شي محفوظ فيه. يلي على هالموبايل بيضل متل ما هو.";
inline constexpr const char* deleteConfirm = "احذف";
inline constexpr const char* deleteCancel = "لا، خلّيه";
inline constexpr const char* accountTitle = "حسابك";
// Names the three things an account keeps: the settings, the questions already asked and the
// user's question file. Keep the list in step with what is synced.
inline constexpr const char* accountOptional = "الحساب اختياري. إذا سجّلت دخول، إعداداتك والأسئلة يلي انسألت وملف أسئلتك بينحفظوا فيه، فبيرجعوا إذا غيّرت موبايلك.";
inline constexpr const char* signInUnavailable = "تسجيل الدخول مش متوفر بهالنسخة.";
// Used when the account has an address, which fills {0}; signedIn below is the version for an
// account without one, so no empty slot is ever shown.
inline constexpr const char* signedInAs = "داخل بحساب: {0}";
inline constexpr const char* signedIn = "داخل بحسابك";
// The three status texts match the syncing, synced and failed states; the idle state has no text
// and the card leaves the line out.
inline constexpr const char* statusSyncing = "عم نحفظ";
inline constexpr const char* statusSynced = "كل شي محفوظ بحسابك";
// Says that saving will be tried again later without the user doing anything, so it fits only
// failures that are retried.
inline constexpr const char* statusFailed = "ما قدرنا نحفظ هلق — رح نجرّب لحالنا بعدين";
inline constexpr const char* signOut = "تسجيل الخروج";
inline constexpr const char* deleteAccount = "حذف الحساب";
inline constexpr const char* wait = "لحظة";
// The intro and the four texts after it belong to the role picker: a title and a one-sentence
// summary for the host, then the same for the player.
inline constexpr const char* howIntro = "واحد بيستضيف اللعبة من موبايله، والباقي لاعبين بفريقين. اختار دورك لتشوف شو بتقدر تعمل وكيف.";
inline constexpr const char* howHost = "العب كمضيف";
inline constexpr const char* howHostBody = "بتفتح الغرفة، بترتّب اللعبة والفرق، وبتحكم عالأجوبة.";
inline constexpr const char* howPlayer = "العب كلاعب";
inline constexpr const char* howPlayerBody = "بتفوت عالغرفة، بتختار فريقك، بتكبس الزر وبتجاوب.";
// The second form is the same word without a slot, for when the version is not known; using the
// first one then would show a raw {0}.
inline constexpr const char* aboutVersion = "الإصدار {0}";
inline constexpr const char* aboutVersionUnknown = "الإصدار";
inline constexpr const char* aboutBlurb = "لعبة سهرات للعيلة والأصحاب: بينطرح سؤال، والفريقين بيتسابقوا يلاقوا أشهر الأجوبة. موبايل المضيف بيصير اللوح، وكل لاعب بيلعب من موبايله.";
inline constexpr const char* aboutHowItWorks = "كيف بتشتغل";
// The bullet sign is part of the text, here and in the other lines that begin with it, so a view
// that adds its own marker would show two.
inline constexpr const char* aboutBullet1 = "• كل الموبايلات لازم تكون على نفس الواي فاي، أو على نقطة اتصال موبايل واحد — ما بدها إنترنت.";
inline constexpr const char* aboutBullet2 = "• الحساب اختياري — بس لحفظ إعداداتك وأسئلتك. اللعب نفسه على الواي فاي وما بيحتاج إنترنت.";
inline constexpr const char* aboutBullet3 = "• السؤال والأجوبة بيضلّوا مخبّايين عند المضيف — اللاعبين ما بيشوفوا الجواب قبل ما ينكشف.";
inline constexpr const char* aboutDeveloper = "المطوّر";
// The colon is included because a value is meant to follow; the same goes for the website label.
inline constexpr const char* aboutContact = "للتواصل:";
inline constexpr const char* aboutWebsite = "الموقع:";
inline constexpr const char* aboutFollow = "تابعونا";
inline constexpr const char* aboutInstagram = "إنستغرام";
inline constexpr const char* aboutYoutube = "يوتيوب";
inline constexpr const char* aboutRights = "الحقوق";
inline constexpr const char* aboutFonts = "• الخطوط المستعملة مجانية ومسموح استعمالها.";
inline constexpr const char* aboutQuestions = "• كل الأسئلة مكتوبة خصيصاً للعبة.";
inline constexpr const char* aboutLicences = "رخص البرامج المستعملة";

// A plain aggregate of pointers to literals, filled by position: title, body, art, colour. Adding
// or reordering fields means going through every row of both tables, as two swapped strings would
// still compile.
struct StepText {
    const char* title;
    // Words between « and » quote labels the player sees on other screens, so renaming a button
    // there calls for the same change here.
    const char* body;
    // The small words drawn in the step's picture, when it has any.
    const char* art[4];
    // A colour name as text, one of teal, yellow, lime, cream or pink in the tables below. The
    // compiler cannot catch a misspelling.
    const char* colour;
};

// Ten steps in the order a player meets them, from joining to the result, with the big-screen
// variant last. Unused art places are nullptr: the play-or-pass row fills three of the four, the
// room row two. Some art words have a slot of their own, such as the player count in the room row,
// and need filling before they are drawn.
inline constexpr StepText playerSteps[] = {
    {"فوت كلاعب",
     "من الرئيسية دوس «انضمام كلاعب». ما عندك التطبيق؟ صوّر الـQR من موبايل المضيف والعب من المتصفح. لازم تكون على نفس الواي فاي تبع المضيف.",
     {nullptr, nullptr, nullptr, nullptr}, "teal"},
    {"اسمك وشخصيتك",
     "«شو اسمك؟»: اكتب اسمك، واختار لون كرتك والتعبير واللباس، أو دوس «عشوائي». بعدين «يلّا نلعب».",
     {nullptr, nullptr, nullptr, nullptr}, "yellow"},
    {"اختار غرفة",
     "الغرف اللي على نفس الواي فاي بتطلع لحالها، دوس على غرفتك. ما بيّنت؟ «دوّر من جديد»، أو «صوّر كود المضيف»، أو اكتب كود الغرفة.",
     {"غرفة العيلة", "{0} لاعبين", nullptr, nullptr}, "lime"},
    {"اختار فريقك",
     "باللوبي فريقك عليه «فريقك». بدك التاني؟ دوس «انضم» عليه. رقمك عالشارة (#٢ مثلاً) هو دورك بالجواب، والمضيف بيقدر يرتّبه.",
     {nullptr, nullptr, nullptr, nullptr}, "cream"},
    {"المواجهة",
     "إذا إجا دورك عالمنصة، اكبس الزر الكبير «اكبس!» قبل خصمك وقول جوابك للمضيف بصوت عالي. «سبقك!» يعني خصمك كبس أول.",
     {"اكبس!", nullptr, nullptr, nullptr}, "pink"},
    {"العب أو مرّر",
     "ربحت المواجهة؟ بيطلعلك «العب» و«مرّر» وعندك كم ثانية: «العب» يعني فريقك بيجاوب اللوح، و«مرّر» بيعطيه للفريق التاني.",
     {"العب", "أو", "مرّر", nullptr}, "lime"},
    {"دورك بالجواب",
     "لما يجي دورك الشاشة بتضوي وبتقلك «دورك»: قول جوابك قبل ما يخلص الوقت. أخضر يعني صح والدور بينتقل لزميلك، وأحمر يعني غلط.",
     {"دورك", nullptr, nullptr, nullptr}, "cream"},
    {"السرقة",
     "إذا الفريق التاني أكل تلات غلطات، لاعب منصتكم عنده جواب واحد بس: إذا صح بتسرقوا نقاط الجولة كلها.",
     {nullptr, nullptr, nullptr, nullptr}, "pink"},
    {"النتيجة والنجوم",
     "نقاط الجولة بتنضرب بمضاعفها وبتروح لفريق واحد. بالآخر الفريق الأعلى بيربح، ونجم كل فريق هو أكتر واحد جاوب صح.",
     {"نجم اللعبة", "جاوب صح {0} مرّات", nullptr, nullptr}, "yellow"},
    {"الشاشة الكبيرة",
     "إذا المضيف فاتح الشاشة الكبيرة: اللعبة عالتلفزيون، وكل فريق إله زر. اكبسوا زرّكم بالمواجهة وقولوا الجواب للمضيف.",
     {nullptr, nullptr, nullptr, nullptr}, "teal"},
};

// The host's ten steps, again in playing order. StepText has no field for the kind of picture, so
// inserting or moving a row means checking that each picture still goes with its step. Some rules
// appear in both tables, for example that three wrong answers give the other team a single answer
// to steal the round, told in the eighth step of each; change them together.
inline constexpr StepText hostSteps[] = {
    {"افتح غرفة",
     "من الرئيسية دوس «استضافة لعبة» واختار كيف بدكم تلعبوا: «موبايلات» (كل لاعب بموبايله) أو «شاشة كبيرة» (الكمبيوتر عالتلفزيون). كلكم على نفس الواي فاي أو نقطة اتصالك، وما بدها إنترنت.",
     {nullptr, nullptr, nullptr, nullptr}, "yellow"},
    {"رتّب اللعبة",
     "اختار عدد الجولات، ودوس على الجولة لتبدّل مضاعفها (نقاطها مرّة، مرّتين أو تلات مرّات) أو «توزيع تلقائي». حدّد ثواني الجواب، أسماء الفريقين واسم الغرفة، ودوس على فئة لتشيلها أو ترجّعها. بعدين «كمّل للوبي».",
     {"×", nullptr, nullptr, nullptr}, "teal"},
    {"خلّي اللاعبين يفوتوا",
     "باللوبي بيطلع اسم الغرفة وكود الدخول. اللاعبين بيلاقوا الغرفة لحالها باللستة، أو بيكتبوا الكود، أو بيصوّروا الـQR من «اعرض QR» وبيلعبوا من المتصفح بلا تطبيق.",
     {nullptr, nullptr, nullptr, nullptr}, "lime"},
    {"رتّب الفرق والدور",
     "كل لاعب إله رقم (#١، #٢...) هو دوره بالجواب. اضغط مطوّل على اسم لاعب واسحبه لمحل تاني بنفس الفريق لتغيّر دوره. شريط ✕ الأحمر بيطرد لاعب.",
     {"سامر", "هناء", nullptr, nullptr}, "cream"},
    {"ابدأ اللعبة",
     "«ابدأ اللعبة» بيشتغل لما يصير في لاعب عالأقل بكل فريق. إذا الفرق مش متوازنة بيطلعلك تنبيه، بس فيك تبلّش.",
     {"ابدأ اللعبة", nullptr, nullptr, nullptr}, "yellow"},
    {"المواجهة",
     "موبايلك بيبيّن اللوح بكل الأجوبة ونقاطها. لاعب من كل فريق بيكبس، وأول واحد بيقول جوابه بصوت عالي: إذا موجود دوس على خانته، وإذا لا دوس «غلط». ما حدا جاب شي؟ دوس «تغيير السؤال».",
     {"ضد", nullptr, nullptr, nullptr}, "pink"},
    {"احكم عالأجوبة",
     "الفريق اللي معه اللوح بيجاوب لاعب ورا لاعب، وانت بتسمع وبتحكم: الجواب الصح دوس على خانته، والغلط «غلط». الساعة بتوقف وانت عم تحكم.",
     {"قهوة", "شاي", "غلط", nullptr}, "cream"},
    {"تلات غلطات والسرقة",
     "بالغلطة التالتة الفريق التاني بيحاول يسرق بجواب واحد. صح؟ دوس خانته وبياخدوا نقاط الجولة كلها. غلط؟ النقاط بترجع للفريق الأول.",
     {nullptr, nullptr, nullptr, nullptr}, "pink"},
    {"آخر الجولة",
     "دوس «اكشف الباقي» ليبيّن كل اللوح، بعدين «الجولة الجاية». بآخر جولة «إنهاء اللعبة»: بتطلع النتيجة ونجم كل فريق، ومنها «جولة كمان» بنفس اللاعبين أو «الرئيسية».",
     {"اكشف الباقي", "الجولة الجاية", nullptr, nullptr}, "lime"},
    {"الشاشة الكبيرة",
     "افتح اللعبة عالكمبيوتر الموصول بالتلفزيون واكتب فيه كود الغرفة. ضيف اللاعبين بلا موبايل بـ«+ لاعب»، ودوس على لاعب لتعدّله أو تنقله أو تشيله. كل فريق إله زر، وانت بتختار عنهم «العب» أو «مرّر».",
     {nullptr, nullptr, nullptr, nullptr}, "teal"},
};

} // namespace zilofa::settings_texts
// clang-format on
