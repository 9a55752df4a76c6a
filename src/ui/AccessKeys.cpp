/*
 * Marks captions in one greedy pass, each taking the first letter or digit still free, and turns
 * marked captions back into plain ones.
 */
#include "AccessKeys.h"

#include <QChar>
#include <QSet>

namespace velmora {

QStringList WithAccessKeys(const QStringList& captions) {
    QSet<QChar> taken;
    QStringList marked;
    marked.reserve(captions.size());
    for (const QString& caption : captions) {
        QString text;
        // Room for the mark and one doubled "&"; a caption with more of them only makes the string
        // grow.
        text.reserve(caption.size() + 2);
        bool keyed = false;
        for (const QChar c : caption) {
            // Keys are compared in upper case: after "Save" takes S, "Show" passes over its S and
            // marks h.
            if (!keyed && c.isLetterOrNumber() && !taken.contains(c.toUpper())) {
                taken.insert(c.toUpper());
                text += u'&';
                keyed = true;
            }
            text += c;
            if (c == u'&') text += u'&';
        }
        marked << text;
    }
    return marked;
}

QString WithoutAccessKey(const QString& marked) {
    QString caption;
    caption.reserve(marked.size());
    for (qsizetype i = 0; i < marked.size(); ++i) {
        // "&&" stands for one "&"; a single "&" marks the key.
        if (marked[i] == u'&' && ++i == marked.size()) break;
        caption += marked[i];
    }
    return caption;
}

}  // namespace velmora
