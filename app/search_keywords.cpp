/*
 * Builds one searchable keyword string per record and gives search input the same normalised form.
 * searchKeywords combines the name, publisher and version with alias spellings from brandAliases
 * and with pinyin initials from a character table built on first use. It then normalises the
 * joined result. splitSearchWords and normaliseKeyword put typed words into the same form, so the
 * two can be compared.
 */
#include "app/search_keywords.h"

#include <QHash>
#include <array>

namespace {

// Each row lists the spellings of one brand. A word equal to any entry pulls in the whole row, and
// a spelling found in two rows pulls in both.
const std::array<QStringList, 34> brandAliases = {
    QStringList{QString::fromUtf8("微信"), "wechat", "weixin"},
    {QString::fromUtf8("腾讯"), "tencent"},
    {"qq", "oicq"},
    {QString::fromUtf8("网易"), "netease"},
    {QString::fromUtf8("阿里"), "alibaba", "aliyun"},
    {QString::fromUtf8("百度"), "baidu"},
    {QString::fromUtf8("支付宝"), "alipay"},
    {QString::fromUtf8("钉钉"), "dingtalk"},
    {QString::fromUtf8("哔哩哔哩"), "bilibili", QString::fromUtf8("b站")},
    {QString::fromUtf8("爱奇艺"), "iqiyi"},
    {QString::fromUtf8("酷狗"), "kugou"},
    {QString::fromUtf8("迅雷"), "thunder", "xunlei"},
    {QString::fromUtf8("搜狗"), "sogou"},
    {"360", "qihu"},
    {QString::fromUtf8("金山"), "kingsoft"},
    {QString::fromUtf8("优酷"), "youku"},
    {QString::fromUtf8("淘宝"), "taobao"},
    {QString::fromUtf8("京东"), "jd", "jingdong"},
    {QString::fromUtf8("美团"), "meituan"},
    {QString::fromUtf8("抖音"), "douyin", "tiktok"},
    {QString::fromUtf8("快手"), "kuaishou", "kwai"},
    {QString::fromUtf8("微信输入法"), "wechatinput"},
    {QString::fromUtf8("网易云音乐"), "netease", "cloudmusic"},
    {QString::fromUtf8("腾讯会议"), "wemeet", "tencentmeeting"},
    {QString::fromUtf8("企业微信"), "wxwork", "wecom"},
    {QString::fromUtf8("百度网盘"), "baidunetdisk", "baiduyun"},
    {QString::fromUtf8("QQ音乐"), "qqmusic", "qqyy"},
    {QString::fromUtf8("飞书"), "feishu", "lark"},
    {QString::fromUtf8("原神"), "genshin"},
    {QString::fromUtf8("米哈游"), "mihoyo", "miHoYo"},
    {QString::fromUtf8("喜马拉雅"), "ximalaya"},
    {QString::fromUtf8("知乎"), "zhihu"},
    {QString::fromUtf8("微博"), "weibo"},
    {QString::fromUtf8("小红书"), "xhs", "redbook"},
};

bool isSeparator(QChar c) {
    static const QString dropped = QStringLiteral("_-.,/\\()[]");
    return c.isSpace() || dropped.contains(c);
}

// Built once, on the first call. Each character maps to the letter of its row; a character listed
// under two letters would keep the later one, because insert replaces the earlier value.
const QHash<QChar, QChar>& pinyinInitialTable() {
    static const QHash<QChar, QChar> table = [] {
        const char* const rows[][2] = {
            {"a", "阿爱安"},           {"b", "百哔播编包"},       {"c", "程操"},
            {"d", "度钉东抖毒档电动"}, {"g", "狗歌工管购更"},     {"h", "绘画"},
            {"j", "金京技件解交辑计剪截具"}, {"k", "酷快科"},     {"l", "里哩理浏览乐录"},
            {"m", "美"},               {"p", "频盘片屏"},         {"q", "奇器全驱"},
            {"r", "软"},               {"s", "搜山手输视室杀社设缩"}, {"t", "腾淘团图统"},
            {"w", "微网文物"},         {"x", "信讯戏下序系新"},   {"y", "易优音游压云影应用"},
            {"z", "作装直载"},
        };
        QHash<QChar, QChar> t;
        for (const auto& row : rows)
            for (QChar c : QString::fromUtf8(row[1])) t.insert(c, QLatin1Char(row[0][0]));
        return t;
    }();
    return table;
}

// Keeps the order of items and skips any item already present, whether in list or earlier in
// items.
void appendNew(QStringList& list, const QStringList& items) {
    for (const QString& item : items)
        if (!list.contains(item)) list << item;
}

}  // namespace

// Lower-cases first, then drops separators, so "Foo-Bar 2.0" becomes "foobar20".
QString normaliseKeyword(const QString& text) {
    QString out;
    for (QChar c : text.toLower()) {
        if (c == QChar(0x03BC) || c == QChar(0x00B5)) c = 'u';
        if (!isSeparator(c)) out += c;
    }
    return out;
}

// Splits at separators before normalising each piece, so "Foo_Bar (x64)" gives foo, bar and x64.
// Any empty results are removed.
QStringList splitSearchWords(const QString& text) {
    QStringList words;
    QString word;
    for (QChar c : text) {
        if (isSeparator(c)) {
            if (!word.isEmpty()) words << normaliseKeyword(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty()) words << normaliseKeyword(word);
    words.removeAll(QString());
    return words;
}

QStringList expandAliases(const QString& word) {
    QStringList result{word};
    // Rows match by exact equality with the word, which callers pass already normalised. The word
    // itself stays first.
    for (const QStringList& row : brandAliases)
        if (row.contains(word)) appendNew(result, row);
    return result;
}

QString toPinyinInitials(const QString& text) {
    QString out;
    const auto& table = pinyinInitialTable();
    for (QChar c : text) {
        auto it = table.constFind(c);
        // Characters the table lacks are skipped, so text with no known characters yields an empty
        // string.
        if (it != table.constEnd()) out += *it;
    }
    return out;
}

// info must not be null. For the name and for the publisher, it adds without repeats: the whole
// normalised text with its aliases, each word with its aliases, and the lower-case initials. The
// final normalisation also removes the joining spaces, so the result is one unbroken run of text.
QString searchKeywords(const SoftwareInfo* info) {
    const QString name = QString::fromStdString(info->displayName);
    const QString publisher = QString::fromStdString(info->publisher);
    QStringList keys{name, publisher, QString::fromStdString(info->displayVersion)};
    for (const QString& source : {name, publisher}) {
        if (source.isEmpty()) continue;
        const QString n = normaliseKeyword(source);
        if (!n.isEmpty()) appendNew(keys, expandAliases(n));
        for (const QString& word : splitSearchWords(source)) appendNew(keys, expandAliases(word));
        const QString initials = toPinyinInitials(source).toLower();
        if (!initials.isEmpty() && !keys.contains(initials)) keys << initials;
    }
    return normaliseKeyword(keys.join(' '));
}
