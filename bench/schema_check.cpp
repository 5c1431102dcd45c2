// Schema check of a large notification file: ours (streaming, no tree) against
// `xmllint --noout --schema` of the same file, in one run.
//
//   bench_schema_check [schema.xsd file.xml]
//
// Without arguments a notification-like file of 100,000 deals and a schema of the same shape are
// generated into a temporary folder.
#include "bench_tools.h"
#include "export/schema_check.h"
#include "shared/cp1251.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const char* kSchema = R"xsd(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:simpleType name="ИННЮЛТип"><xs:restriction base="xs:string"><xs:length value="10"/><xs:pattern value="[0-9]{10}"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="КППТип"><xs:restriction base="xs:string"><xs:length value="9"/><xs:pattern value="[0-9]{4}[0-9A-Z]{2}[0-9]{3}"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="ДатаТип"><xs:restriction base="xs:string"><xs:length value="10"/><xs:pattern value="((((0[1-9]{1}|1[0-9]{1}|2[0-8]{1})\.(0[1-9]{1}|1[0-2]{1}))|((29|30)\.(01|0[3-9]{1}|1[0-2]{1}))|(31\.(01|03|05|07|08|10|12)))\.((19|20)[0-9]{2}))|(29\.02\.((19|20)(((0|2|4|6|8)(0|4|8))|((1|3|5|7|9)(2|6)))))"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="ОКСМТип"><xs:restriction base="xs:string"><xs:length value="3"/><xs:pattern value="[0-9]{3}"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="Текст1000"><xs:restriction base="xs:string"><xs:minLength value="1"/><xs:maxLength value="1000"/></xs:restriction></xs:simpleType>
  <xs:element name="Файл">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="Документ">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="СвНП">
                <xs:complexType>
                  <xs:attribute name="НаимОрг" type="Текст1000" use="required"/>
                  <xs:attribute name="ИННЮЛ" type="ИННЮЛТип" use="required"/>
                  <xs:attribute name="КПП" type="КППТип" use="required"/>
                </xs:complexType>
              </xs:element>
              <xs:element name="УвКонтрСд" maxOccurs="unbounded">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="СвПредм" maxOccurs="unbounded">
                      <xs:complexType>
                        <xs:sequence>
                          <xs:element name="СтрДоговор" minOccurs="0">
                            <xs:complexType><xs:attribute name="ОКСМ" type="ОКСМТип" use="required"/></xs:complexType>
                          </xs:element>
                        </xs:sequence>
                        <xs:attribute name="НаимПредм" type="Текст1000" use="required"/>
                        <xs:attribute name="ОКПД2" use="required">
                          <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[0-9]{2}(\.[0-9]{1,2}){0,5}"/></xs:restriction></xs:simpleType>
                        </xs:attribute>
                        <xs:attribute name="Колич" type="xs:decimal" use="required"/>
                        <xs:attribute name="Цена" type="xs:decimal" use="required"/>
                        <xs:attribute name="ДатаСд" type="ДатаТип" use="required"/>
                      </xs:complexType>
                    </xs:element>
                    <xs:element name="СвУчСд" maxOccurs="unbounded">
                      <xs:complexType>
                        <xs:choice>
                          <xs:element name="СвОргУч">
                            <xs:complexType>
                              <xs:attribute name="НаимОрг" type="Текст1000" use="required"/>
                              <xs:attribute name="ИННЮЛ" type="ИННЮЛТип" use="required"/>
                              <xs:attribute name="КПП" type="КППТип" use="required"/>
                            </xs:complexType>
                          </xs:element>
                          <xs:element name="СвФЛУчаст">
                            <xs:complexType>
                              <xs:sequence><xs:element name="ИННФЛ" minOccurs="0"><xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[0-9]{12}"/></xs:restriction></xs:simpleType></xs:element></xs:sequence>
                              <xs:attribute name="Фамилия" type="Текст1000" use="required"/>
                            </xs:complexType>
                          </xs:element>
                        </xs:choice>
                        <xs:attribute name="НомПорУч" type="xs:positiveInteger" use="required"/>
                        <xs:attribute name="ОКСМ" type="ОКСМТип" use="required"/>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                  <xs:attribute name="НомСдИдент" type="xs:positiveInteger" use="required"/>
                  <xs:attribute name="ДатаДогСд" type="ДатаТип" use="required"/>
                  <xs:attribute name="СумДоход" type="xs:decimal"/>
                </xs:complexType>
              </xs:element>
            </xs:sequence>
            <xs:attribute name="КНД" type="xs:string" use="required" fixed="1110025"/>
            <xs:attribute name="ДатаДок" type="ДатаТип" use="required"/>
          </xs:complexType>
        </xs:element>
      </xs:sequence>
      <xs:attribute name="ИдФайл" type="xs:string" use="required"/>
      <xs:attribute name="ВерсФорм" type="xs:string" use="required" fixed="5.01"/>
    </xs:complexType>
  </xs:element>
</xs:schema>
)xsd";

// windows-1251 text, one element per line, CR LF, as the writer lays a notification out.
bool GenerateFile(const QString& path, int deals) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<Файл ИдФайл=\"UT_UVKNRSD_0000_0000_7701234567770101001_"
        "20240101_ABC\" ВерсФорм=\"5.01\">\r\n <Документ КНД=\"1110025\" ДатаДок=\"01.04.2024\">\r\n  <СвНП "
        "НаимОрг=\"ООО &quot;Ромашка-Трейд&quot;\" ИННЮЛ=\"7701234567\" КПП=\"770101001\"/>\r\n");
    for (int d = 1; d <= deals; ++d) {
        text += QStringLiteral("  <УвКонтрСд НомСдИдент=\"%1\" ДатаДогСд=\"%2.%3.2023\" СумДоход=\"%4.50\">\r\n")
                    .arg(d)
                    .arg(1 + d % 28, 2, 10, QLatin1Char('0'))
                    .arg(1 + d % 12, 2, 10, QLatin1Char('0'))
                    .arg(1000 + d);
        text += QStringLiteral("   <СвПредм НаимПредм=\"Поставка оборудования по договору №%1/23\" ОКПД2=\"28.29.%2\" "
                               "Колич=\"%3\" Цена=\"1250.75\" ДатаСд=\"15.06.2023\">\r\n    <СтрДоговор "
                               "ОКСМ=\"643\"/>\r\n   </СвПредм>\r\n")
                    .arg(d)
                    .arg(10 + d % 80)
                    .arg(1 + d % 40);
        if (d % 3 == 0)
            text += QStringLiteral("   <СвУчСд НомПорУч=\"1\" ОКСМ=\"643\">\r\n    <СвФЛУчаст Фамилия=\"Иванов\">\r\n"
                                   "     <ИННФЛ>770123456789</ИННФЛ>\r\n    </СвФЛУчаст>\r\n   </СвУчСд>\r\n");
        else
            text += QStringLiteral("   <СвУчСд НомПорУч=\"1\" ОКСМ=\"643\">\r\n    <СвОргУч НаимОрг=\"АО Участник %1\" "
                                   "ИННЮЛ=\"77%2\" КПП=\"770101001\"/>\r\n   </СвУчСд>\r\n")
                        .arg(d)
                        .arg(10000000 + d % 89999999, 8, 10, QLatin1Char('0'));
        text += QStringLiteral("  </УвКонтрСд>\r\n");
        if (text.size() > (1 << 20)) {
            f.write(cp1251::Encode(text));
            text.clear();
        }
    }
    text += QStringLiteral(" </Документ>\r\n</Файл>\r\n");
    return f.write(cp1251::Encode(text)) >= 0;
}

class CountingOutput : public SchemaCheckOutput {
public:
    void WriteExportLog(int32_t aType, const QString& aMessage) override {
        ++lines;
        if (aType != ExportLogKind::Heading && aType != ExportLogKind::Text) last = aMessage.trimmed();
    }
    void SchemaProgressChange(double) override {}
    int lines = 0;
    QString last;
};

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    QString schema, file;
    if (argc >= 3) {
        schema = QString::fromLocal8Bit(argv[1]);
        file = QString::fromLocal8Bit(argv[2]);
    } else {
        schema = temp.filePath(QStringLiteral("bench.xsd"));
        file = temp.filePath(QStringLiteral("UT_UVKNRSD_BENCH.xml"));
        QFile s(schema);
        if (!s.open(QIODevice::WriteOnly) || s.write(kSchema) < 0) return 1;
        s.close();
        if (!GenerateFile(file, 100000)) return 1;
    }
    std::printf("file: %s, %.1f MB\n", qPrintable(file), double(QFileInfo(file).size()) / 1048576.0);

    double bestOurs = 1e18, bestRef = 1e18;
    QElapsedTimer t;
    for (int round = 0; round < 3; ++round) {
        CountingOutput out;
        t.start();
        mxSchemaCheck::DoXsdChecking({file}, mxSchemaCheck::kExtended, QString(), out, schema);
        const double ours = double(t.nsecsElapsed()) / 1e6;
        QProcess xmllint;
        t.start();
        xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), schema, file});
        xmllint.waitForFinished(-1);
        const double ref = double(t.nsecsElapsed()) / 1e6;
        if (xmllint.error() == QProcess::FailedToStart) {
            std::printf("xmllint not found (Debian package libxml2-utils)\n");
            return 1;
        }
        std::printf("round %d: ours %s (%d lines, %s) | xmllint --noout --schema %s (%s) | ratio %s\n", round + 1,
                    qPrintable(benchtools::Ms(ours)), out.lines, qPrintable(out.last), qPrintable(benchtools::Ms(ref)),
                    qPrintable(QString::fromLocal8Bit(xmllint.readAllStandardError()).trimmed()),
                    qPrintable(benchtools::Ratio(ours, ref)));
        bestOurs = std::min(bestOurs, ours);
        bestRef = std::min(bestRef, ref);
    }
    std::printf("best: ours %s, xmllint %s, ratio %s (aim: at most 1.1)\n", qPrintable(benchtools::Ms(bestOurs)),
                qPrintable(benchtools::Ms(bestRef)), qPrintable(benchtools::Ratio(bestOurs, bestRef)));
    return 0;
}
