GotoXY(25,10)
Write("A program mindjart indul...")
LineEnd
GotoXY(37,12)
Write("5")
LineEnd
GotoXY(31,22)
Write("***Esc=kilep***")
LineEnd
Delay(660)
ClrScr
GotoXY(25,10)
Write("A program mindjart indul...")
LineEnd
GotoXY(37,12)
Write("4")
LineEnd
GotoXY(31,22)
Write("***Esc=kilep***")
LineEnd
Delay(660)
ClrScr
GotoXY(25,10)
Write("A program mindjart indul...")
LineEnd
GotoXY(37,12)
Write("3")
LineEnd
GotoXY(31,22)
Write("***Esc=kilep***")
LineEnd
Delay(660)
ClrScr
GotoXY(25,10)
Write("A program mindjart indul...")
LineEnd
GotoXY(37,12)
Write("2")
LineEnd
GotoXY(31,22)
Write("***Esc=kilep***")
LineEnd
Delay(660)
ClrScr
GotoXY(25,10)
Write("A program mindjart indul...")
LineEnd
GotoXY(37,12)
Write("1")
LineEnd
GotoXY(31,22)
Write("***Esc=kilep***")
LineEnd
Delay(660)
ClrScr
Write("Nyomjon le egy gombot!*************************************")
