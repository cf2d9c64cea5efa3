#!/usr/bin/python3
# Writes the program's two tax-form templates, PPP_PD.xlsx (the individual
# tax return PPP-PD) and 3_13_Obrazac_ZapFinansije.xlsx (the Treasury's form
# of income paid to employees, elected, appointed and engaged persons).
# Plain workbooks without macros; the program fills the cells named below.
# Run it after changing the layout and commit the two workbooks it writes:
#   /usr/bin/python3 make_templates.py
import openpyxl
from openpyxl.styles import Alignment, Border, Font, Side

thin = Side(style="thin")
box = Border(left=thin, right=thin, top=thin, bottom=thin)
bold = Font(bold=True)


def ppp_pd(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "PPP-PD"
    ws["A1"] = "PORESKA PRIJAVA O OBRACUNATOM I PLACENOM POREZU OD STRANE PODNOSIOCA PRIJAVE - POREZA PO ODBITKU"
    ws["A1"].font = bold
    ws["A2"] = "1. PODACI O PRIJAVI"
    heads = {"A3": "1.1 Vrsta prijave", "C3": "1.2 Obracunski period", "E3": "1.3 Datum nastanka",
             "F3": "1.4 Datum placanja", "L3": "1.6 Po nalogu", "P3": "1.6a Osnov", "S3": "1.5 Izmena prijave"}
    for cell, text in heads.items():
        ws[cell] = text
        ws[cell].font = bold
    ws["S6"] = "1.7 Najniza osnovica"
    ws["A8"] = "2. PODACI O ISPLATIOCU"
    ws["A9"] = "2.1 Tip isplatioca"
    ws["G9"] = "2.2 PIB"
    ws["J9"] = "2.3 Broj zaposlenih"
    ws["N9"] = "2.4 JMBG podnosioca"
    ws["A11"] = "2.5 Maticni broj"
    ws["G11"] = "2.6 Naziv"
    ws["N11"] = "2.7 Sediste"
    ws["A12"] = "2.8 Telefon"
    ws["G12"] = "2.9 Ulica i broj"
    ws["N12"] = "2.10 E-posta"
    ws["A13"] = "3. PODACI O PRIHODIMA"
    names = ["RedniBroj", "VrstaIdentifikatoraPrimaoca", "IdentifikatorPrimaoca", "", "Prezime", "Ime",
             "OznakaPrebivalista", "SVP", "BrojKalendarskihDana", "BrojEfektivnihSati", "MesecniFondSati",
             "Bruto", "OsnovicaPorez", "Porez", "OsnovicaDoprinosi", "PIO", "ZDR", "NEZ", "PIOBen"] + \
            ["MFP.%d" % i for i in range(1, 13)]
    titles = ["Redni broj", "Vrsta identifikatora", "Identifikator primaoca", "", "Prezime", "Ime",
              "Prebivaliste", "Sifra vrste prihoda", "Broj kalendarskih dana", "Broj efektivnih sati",
              "Mesecni fond sati", "Bruto prihod", "Osnovica za porez", "Porez", "Osnovica za doprinose",
              "PIO", "Zdravstvo", "Nezaposlenost", "PIO beneficirani"] + ["MFP %d" % i for i in range(1, 13)]
    numbers = ["3.1.", "3.2.", "3.3.", "", "3.4.", "3.4a", "3.5.", "3.6.", "3.7.", "3.8.", "3.8a", "3.9.",
               "3.10.", "3.11.", "3.12.", "3.13.", "3.14.", "3.15.", "3.16."] + \
              ["3.17.%d" % i for i in range(1, 13)]
    for col, (name, title, number) in enumerate(zip(names, titles, numbers), start=1):
        for row, value in ((14, name), (15, title), (16, number)):
            c = ws.cell(row=row, column=col, value=value or None)
            c.border = box
            if row == 15:
                c.font = bold
                c.alignment = Alignment(wrap_text=True)
        ws.column_dimensions[openpyxl.utils.get_column_letter(col)].width = 14
    for n in range(1, 1501):
        ws.cell(row=16 + n, column=1, value=n)
    wb.save(path)


def income_form(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "FinansijskiPodaci"
    ws["B1"] = "PODACI O PRIMANJIMA ZAPOSLENIH, IZABRANIH, POSTAVLJENIH I ANGAZOVANIH LICA"
    ws["B1"].font = bold
    ws["B5"] = "JBKJS:"
    ws["B6"] = "Isplata u mesecu:"
    ws["B7"] = "Godina:"
    ws["B8"] = "Datum slanja:"
    ws["D8"] = "=TODAY()"
    ws["D8"].number_format = "dd.mm.yyyy"
    names = ["", "JBKJS", "FunkcionalnaKlas", "Identifikacija", "Ime", "Prezime", "IzvorFinansiranja",
             "SifraOsnova", "Iznos", "MesecZa", "GodinaZa", "SifraOrganizacioneJedinice"]
    titles = ["Redni broj", "JBKJS", "Funkcionalna klasifikacija", "JMBG", "Ime", "Prezime",
              "Izvor finansiranja", "Sifra osnova", "Iznos", "Mesec za koji se isplacuje",
              "Godina za koju se isplacuje", "Sifra organizacione jedinice"]
    for col, (name, title) in enumerate(zip(names, titles), start=1):
        for row, value in ((10, name), (11, title), (12, col)):
            c = ws.cell(row=row, column=col, value=value or None)
            c.border = box
            if row == 11:
                c.font = bold
                c.alignment = Alignment(wrap_text=True)
        ws.column_dimensions[openpyxl.utils.get_column_letter(col)].width = 16
    for n in range(1, 1501):
        ws.cell(row=12 + n, column=1, value=n)
    wb.save(path)


if __name__ == "__main__":
    ppp_pd("PPP_PD.xlsx")
    income_form("3_13_Obrazac_ZapFinansije.xlsx")
